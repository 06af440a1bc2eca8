unit Unit1;

interface

type
  TForm1 = class(TForm)
    Button1: TButton;
    procedure Button1Click(Sender: TObject);
  public
    constructor Create(AOwner: TComponent);
    деструктор Destroy;
    function Sum(A, B: Integer; var C: string): Integer;
  end;

implementation

procedure TForm1.Button1Click(Sender: TObject);
begin
end;

end.
