program Classes;
{ Script classes: one derived from a native class, one from a script class
  that redeclares a method, properties with read and write specifiers,
  constructors and destructors, inherited calls with and without a name of
  their own, is and as. }
type
  TAnimal = class(TObject)
  private
    FName: String;
    FLegs: Integer;
    procedure SetLegs(Value: Integer);
  protected
    function Sound: String;
  public
    constructor Create(AName: String);
    destructor Destroy;
    function Describe: String;
    property Name: String read FName;
    property Legs: Integer read FLegs write SetLegs;
  end;

  TDog = class(TAnimal)
  public
    Tricks: TStringList;
    constructor Create(AName: String);
    destructor Destroy;
    function Sound: String;
    function Describe: String;
  end;

constructor TAnimal.Create(AName: String);
begin
  inherited Create;
  FName := AName;
  Legs := 2;
end;

destructor TAnimal.Destroy;
begin
  Print('freeing ' + FName);
end;

procedure TAnimal.SetLegs(Value: Integer);
begin
  if Value < 0 then Value := 0;
  FLegs := Value;
end;

function TAnimal.Sound: String;
begin
  Result := '...';
end;

function TAnimal.Describe: String;
begin
  Result := Name + ' (' + IntToStr(Legs) + ' legs) says ' + Sound;
end;

constructor TDog.Create(AName: String);
begin
  inherited Create(AName);
  Legs := 4;
  Tricks := TStringList.Create;
end;

destructor TDog.Destroy;
begin
  Tricks.Free;
  inherited Destroy;
end;

function TDog.Sound: String;
begin
  Result := 'woof';
end;

function TDog.Describe: String;
begin
  Result := inherited Describe + ' and knows ' + IntToStr(Tricks.Count) + ' tricks';
end;

var
  A, B: TAnimal;
  D: TDog;
begin
  A := TAnimal.Create('Bird');
  D := TDog.Create('Rex');
  D.Tricks.Add('sit');
  A.Legs := -3;
  Print(A.Describe);
  Print(D.Describe);
  B := D;
  Print(B.Describe);
  Print(B is TDog);
  Print(A is TDog);
  B := nil;
  Print(B is TAnimal);
  Print((A as TAnimal).Name);
  Print(TDog(D).Tricks.Strings[0]);
  D.Free;
  A.Free;
end.
