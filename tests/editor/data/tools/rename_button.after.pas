unit Unit1;

interface

type
  TForm1 = class(TForm)
    OkButton: TButton;
    procedure Button1Click(Sender: TObject);
  end;

var
  Form1: TForm1;

implementation

procedure TForm1.Button1Click(Sender: TObject);
begin
  OkButton.Caption := 'A';
  Self.OkButton.Caption := 'B';
  SELF.OkButton.Caption := 'C';
  Form2.Button1.Caption := 'D';
  Form1.Caption := OkButton.Name;
end;

end.
