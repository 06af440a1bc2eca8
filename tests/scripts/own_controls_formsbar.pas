program OwnControlsFormsBar;
{ The forms bar from scripts: forms added with the icon index left out,
  inserted after another and with a parent, the shown form and the tabs by
  position, a form put after or in place of nil added last, and nil or a
  freed form handed to AddForm raising. }
var
  Main, A, B, Child: TForm;
  Bar: TFormsBar;
begin
  Main := TForm.Create(nil);
  Main.SetBounds(0, 0, 400, 300);
  Bar := TFormsBar.Create(Main);
  Bar.Parent := Main;
  Print(Bar.Width);
  Print(Bar.Height);
  Print(Bar.MildeLineColor);
  Main.Show;
  A := TForm.Create(Main);
  A.Caption := 'A';
  B := TForm.Create(Main);
  B.Caption := 'B';
  Bar.AddForm(A);
  Bar.InsertForm(B, A, 2);
  Print(Bar.FormCount);
  Print(Bar.Items[1] = B);
  Print(Bar.Items[5] = nil);
  Print(Bar.ActiveForm = B);
  Bar.ActivateForm(A);
  Print(Bar.ActiveForm = A);
  Child := TForm.Create(A);
  Child.Caption := 'Child';
  Bar.InsertFormWithParent(Child, A);
  Print(A.Enabled);
  Print(Bar.Items[1] = Child);
  Child.Free;
  Print(A.Enabled);
  Print(Bar.ActiveForm = A);
  Bar.FocusTimerEnabled := True;
  Print(Bar.FocusTimerEnabled);
  Bar.RemoveForm(B);
  Print(Bar.FormCount);
  Bar.InsertForm(B, nil);
  Print(Bar.Items[1] = B);
  Bar.RemoveForm(B);
  Bar.ReplaceForm(B, nil);
  Print(Bar.Items[1] = B);
  Bar.RemoveForm(B);
  try
    Bar.AddForm(nil);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  B.Free;
  Bar.AddForm(B);
end.
