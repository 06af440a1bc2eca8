unit Unit1;

interface

type
  TMainForm = class(TForm)
    Button1: TButton;
    procedure Button1Click(Sender: TObject);
  end;

var
  MainForm: TMainForm;

implementation

procedure TMainForm.Button1Click(Sender: TObject);
begin
  Button1.Caption := 'A';
  Self.Button1.Caption := 'B';
  SELF.Button1.Caption := 'C';
  Form2.Button1.Caption := 'D';
  MainForm.Caption := button1.Name;
end;

end.
