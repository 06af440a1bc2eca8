unit Unit1;

interface

uses Forms, StdCtrls;

type
  TForm1 = class(TForm)
    Label1: TLabel;
    Edit2: TEdit;
    Button1: TButton;
    procedure Button1Click(Sender: TObject);
  private
    FCount: Integer;
  end;

var
  Form1: TForm1;

implementation

procedure TForm1.Button1Click(Sender: TObject);
begin
  Self.Button1.Caption := 'Hi';
end;

end.
