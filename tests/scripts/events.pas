program Events;
{ A native component's event bound to a script method and to a plain
  routine, cleared with nil; a routine that lacks the event's parameters is
  refused when it is assigned. }
type
  TController = class(TObject)
  public
    Count: Integer;
    procedure Clicked(Sender: TObject);
  end;

procedure TController.Clicked(Sender: TObject);
begin
  Count := Count + 1;
  Print(TButton(Sender).Caption + ' ' + IntToStr(Count));
end;

procedure Plain(Sender: TObject);
begin
  Print('plain ' + TButton(Sender).Caption);
end;

procedure NoSender;
begin
end;

var
  C: TController;
  B: TButton;
begin
  C := TController.Create;
  B := TButton.Create(nil);
  B.Caption := 'OK';
  B.OnClick := C.Clicked;
  B.Click;
  B.Click;
  B.OnClick := @Plain;
  B.Click;
  B.OnClick := nil;
  B.Click;
  B.OnClick := @NoSender;
end.
