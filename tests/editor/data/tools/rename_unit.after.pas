unit Main;

interface

type
  TForm1 = class(TForm)
    Button1: TButton;
    procedure Button1Click(Sender: TObject);
  end;

var
  Form1: TForm1;

implementation

procedure TForm1.Button1Click(Sender: TObject);
begin
  Button1.Caption := 'A';
  Self.Button1.Caption := 'B';
  SELF.Button1.Caption := 'C';
  Form2.Button1.Caption := 'D';
  Form1.Caption := button1.Name;
end;

end.
