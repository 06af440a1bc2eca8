unit Unit1;

interface

uses Forms, StdCtrls;

type
  TForm1 = class(TForm)
    Button1: TButton;
    Edit1,
    Edit2: TEdit;
    procedure Button1Click(Sender: TObject);
    procedure FormCreate(Sender: TObject);
  private
    FCount: Integer;
    function Twice(A, B: Integer; var C: string): Integer;
  public
    property Count: Integer read FCount write FCount;
  end;

var
  Form1: TForm1;

implementation

procedure TForm1.Button1Click(Sender: TObject);
var
  I: Integer;
begin
  I := Twice(1, 2, S);
end;

procedure Helper;
begin
end;

end.
