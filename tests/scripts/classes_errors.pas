program ClassesErrors;
{ What the class parser refuses: an ordinary field in the default section
  (parsing goes on) and a reader clause written with a capital letter (the
  declaration ends there). }
type
  TOne = class
    Count: Integer;
  end;

  TTwo = class
  private
    FValue: Integer;
  public
    property Value: Integer Read FValue;
  end;

begin
end.
