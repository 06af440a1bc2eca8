/*
 * Compiles and runs short scripts about classes, native objects, events, records and dispatch
 * values, and checks what a host sees of them. A test gives its program to a ClassHost, sets
 * further hooks on the host's Compiler where it needs them, starts it and compares the printed
 * lines, the compiler messages and the exception text that left the script. Hooks have to be in
 * place before the run, because the compiler asks them for types, routines and objects. A script
 * exception does not stop the checks: it is kept in Exception, so some programs end in an error on
 * purpose, after their last printed line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "tests/support/script_host.h"
#include "tests/core_exec/test_library.h"

namespace {

using Lines = std::vector<std::string>;

// A host with the test class library.
struct ClassHost : TScriptHost {
  explicit ClassHost(std::string Program, TZoLanguage Dialect = slPascal) : TScriptHost(std::move(Program), Dialect) {
    AddTestLibrary(Compiler);
    // The capture copies the installed handler before the new one replaces it, and prev(add) runs
    // it first. Without that call the routines added earlier would be unknown to the script.
    Compiler.OnAddMethod = [prev = Compiler.OnAddMethod](const TAddMethodProc& add) {
      prev(add);
      add("function IntToStr(I: Integer): String", [](TObject*, Variant& p) { return Variant(p.at(0).toString()); });
      // ::Exception names the class, since inside ClassHost the plain name means the host's text
      // member. The return type is spelled out because a body that only throws would be deduced as
      // void.
      add("procedure Fail(S: String)", [](TObject*, Variant& p) -> Variant { throw ::Exception(p.at(0).toString()); });
    };
  }
  // Compiles and runs; a failed compile fails the test with its messages.
  void Run() {
    // A failed ASSERT leaves only this method, so the calling test still goes on to its own
    // checks. An exception raised by the script does not fail here; a test that cares compares
    // Exception itself.
    ASSERT_TRUE(CompileAndRun()) << Joined();
    // Any message at all fails the run, a hint as well as an error.
    ASSERT_EQ(Messages, Lines{}) << Joined();
  }
  std::string Joined() const {
    std::string all;
    for (const std::string& m : Messages) all += m + "\n";
    return all;
  }
};

// --- native objects ----------------------------------------------------------

TEST(NativeMembers, PublishedRegisteredChainedAndWith) {
  // Inside the with statement the names belong to B: Count goes from 21 to 22, and Caption takes
  // B's own Name, which was never set, hence the empty line. Had they gone to C, B would still
  // print 21 and Go.
  ClassHost h(
      "program T;\n"
      "var B, C: TTestButton; O: TObject;\n"
      "begin\n"
      "  B := TTestButton.Create(nil);\n"
      "  B.Caption := 'Go'; B.Count := 21; B.Enabled := False;\n"
      "  B.Colours := [tcRed, tcBlue];\n"
      "  Print(B.Caption + '!'); Print(B.Doubled); Print(B.Enabled); Print(tcBlue in B.Colours);\n"
      "  C := TTestButton.Create(B);\n"
      "  C.Name := 'Child';\n"
      "  Print(TTestButton(B.FindComponent('Child')).Name);\n"
      "  with B: C do begin Count := Count + 1; Caption := Name; end;\n"
      "  Print(B.Count); Print(B.Caption);\n"
      "  O := TObject.Create; Print(O is TObject); Print(B is TTestButton); O.Free;\n"
      "  B.Free;\n"
      "  Print(C.Caption);\n"
      "end.");
  // The handler is given a type and adds the extra method only to TComponent; B, a TTestButton,
  // has it by descent.
  h.Compiler.OnAddTypeProp = [prev = h.Compiler.OnAddTypeProp](TVpType* t) {
    prev(t);
    if (t->Name == "TComponent")
      t->AddTypeMethod("function FindComponent(AName: String): TComponent", [](TObject* i, Variant& p) {
        // A script holds an object as the number LiveObjects gives for it, not as a pointer, so
        // that number is what the method returns.
        return Variant(static_cast<long long>(
            LiveObjects::RefOf(static_cast<TComponent*>(i)->FindComponent(p.at(0).toString()))));
      });
  };
  h.Run();
  EXPECT_EQ(h.Printed, (Lines{"Go!", "42", "False", "True", "Child", "22", "", "True", "True"}));
  // C went with its owner: reading it afterwards is a script error.
  EXPECT_EQ(h.Exception.substr(0, 16), "EAccessViolation");
}

TEST(NativeMembers, UnknownMembersAndReadOnlyPropertiesAreCompileErrors) {
  ClassHost h(
      "program T;\n"
      "var B: TTestButton;\n"
      "begin\n"
      "  B.Nothing := 1;\n"
      "  B.Doubled := 2;\n"
      "end.");
  EXPECT_FALSE(h.CompileAndRun());
  // Both mistakes are reported, so compiling goes on after the first. Rows and columns count from
  // 1: column 5 of row 4 is the N of Nothing, column 13 of row 5 the assignment sign after
  // B.Doubled.
  EXPECT_EQ(h.Messages, (Lines{"[Ошибка] T(4,5): Неизвестный идентификатор 'Nothing'",
                               "[Ошибка] T(5,13): Переменная или параметр 'Doubled' только для чтения"}));
}

// --- script classes ------------------------------------------------------------

TEST(ScriptClasses, FieldsMethodsPropertiesDispatchAndInherited) {
  // Methods follow the class of the object, not of the variable, though nothing is marked virtual.
  // For Q, TSquare.Describe calls the inherited one, and the Kind called there is still TSquare's:
  // 'b' + 'square' + 4, then '!'. S := Q therefore prints the same line through a TShape variable.
  // The 3 comes from the constructor writing Sides through SetSides, the 4 from the program doing
  // so.
  ClassHost h(
      "program T;\n"
      "type\n"
      "  TShape = class(TObject)\n"
      "  private\n"
      "    FName: String;\n"
      "    FSides: Integer;\n"
      "    procedure SetSides(V: Integer);\n"
      "  public\n"
      "    constructor Create(AName: String);\n"
      "    destructor Destroy;\n"
      "    function Describe: String;\n"
      "    function Kind: String;\n"
      "    property Name: String read FName;\n"
      "    property Sides: Integer read FSides write SetSides;\n"
      "  end;\n"
      "  TSquare = class(TShape)\n"
      "  public\n"
      "    function Kind: String;\n"
      "    function Describe: String;\n"
      "  end;\n"
      "constructor TShape.Create(AName: String);\n"
      "begin inherited Create; FName := AName; Sides := 3; end;\n"
      "destructor TShape.Destroy; begin Print('bye ' + FName); end;\n"
      "procedure TShape.SetSides(V: Integer); begin FSides := V * 1; end;\n"
      "function TShape.Kind: String; begin Result := 'shape'; end;\n"
      "function TShape.Describe: String; begin Result := Name + ' ' + Kind + ' ' + IntToStr(FSides); end;\n"
      "function TSquare.Kind: String; begin Result := 'square'; end;\n"
      "function TSquare.Describe: String; begin Result := inherited Describe + '!'; end;\n"
      "var S: TShape; Q: TSquare;\n"
      "begin\n"
      "  S := TShape.Create('a');\n"
      "  Q := TSquare.Create('b');\n"
      "  Q.Sides := 4;\n"
      "  Print(S.Describe); Print(Q.Describe);\n"
      "  S := Q; Print(S.Describe); Print(S is TSquare); Print(TSquare(S).Kind);\n"
      "  Print(Q.Name); Q.Free;\n"
      "end.");
  h.Run();
  // There is no 'bye a': S := Q drops the only variable holding the first shape, and that runs no
  // destructor, while Q.Free does.
  EXPECT_EQ(h.Printed, (Lines{"a shape 3", "b square 4!", "b square 4!", "True", "square", "b", "bye b"}));
  EXPECT_EQ(h.Exception, "");
}

TEST(ScriptClasses, ConstructorWithoutInheritedCallIsTestNilAndVisibility) {
  // Make calls no inherited constructor, yet each call gives a separate object, so 1 + 2 is 3 and
  // X <> Y holds. X.Show(1) on the TSub adds the stored 5 and prints 'base 6'. N was never
  // assigned, and an is test on nil gives False instead of raising.
  ClassHost h(
      "program T;\n"
      "type\n"
      "  TBase = class\n"
      "  private\n"
      "    FSecret: Integer;\n"
      "  public\n"
      "    Value: Integer;\n"
      "    constructor Make(V: Integer);\n"
      "    procedure Show(A: Integer);\n"
      "  end;\n"
      "  TSub = class(TBase)\n"
      "  public\n"
      "    procedure Show(A, B: Integer);\n"
      "  end;\n"
      "constructor TBase.Make(V: Integer); begin Value := V; FSecret := V; end;\n"
      "procedure TBase.Show(A: Integer); begin Print('base ' + IntToStr(A + Value)); end;\n"
      "procedure TSub.Show(A, B: Integer); begin Print('sub'); end;\n"
      "var X, Y: TBase; N: TBase;\n"
      "begin\n"
      "  X := TBase.Make(1); Y := TBase.Make(2);\n"
      "  Print(X.Value + Y.Value);\n"
      "  Print(X <> Y);\n"
      "  X := TSub.Make(5);\n"
      "  X.Show(1);\n"
      "  Print(X is TSub); Print(Y is TSub); Print(N is TBase);\n"
      "end.");
  h.Run();
  // A derived method whose parameters differ is not called in place of the declared one.
  EXPECT_EQ(h.Printed, (Lines{"3", "True", "base 6", "True", "False", "False"}));
  EXPECT_EQ(h.Exception, "");

  // Make may write FSecret because it is a method of the class; the main program may not read it,
  // even in the same module. The name is reported as unknown, at the F in column 15.
  ClassHost hidden(
      "program T;\n"
      "type TBase = class private FSecret: Integer; end;\n"
      "var X: TBase;\n"
      "begin Print(X.FSecret); end.");
  EXPECT_FALSE(hidden.CompileAndRun());
  EXPECT_EQ(hidden.Messages, (Lines{"[Ошибка] T(4,15): Неизвестный идентификатор 'FSecret'"}));
}

// GetPath of 'c' reads Path of 'b', which reads Path of 'a', so three calls of one reader are
// active at once. Each appends its own FName only after the inner one returns; if the object of
// the inner call stayed in place, the wrong name would be added.
TEST(ScriptClasses, APropertyReaderEnteredAgainKeepsItsOwnObject) {
  ClassHost h(
      "program T;\n"
      "type TNode = class\n"
      "  private FParent: TNode; FName: String; function GetPath: String;\n"
      "  public constructor Make(AName: String; AParent: TNode); property Path: String read GetPath;\n"
      "  end;\n"
      "constructor TNode.Make(AName: String; AParent: TNode); begin FName := AName; FParent := AParent; end;\n"
      "function TNode.GetPath: String;\n"
      "begin if FParent = nil then Result := FName else Result := FParent.Path + '/' + FName; end;\n"
      "begin Print(TNode.Make('c', TNode.Make('b', TNode.Make('a', nil))).Path); end.");
  h.Run();
  EXPECT_EQ(h.Printed, (Lines{"a/b/c"}));
}

// Twice calls its parameter two times, so A gets 2 + 2 and B gets 2. Passing A again after B shows
// that the object travels with each call and is not kept from an earlier one.
TEST(ScriptClasses, AMethodPassedWithItsObjectRunsForThatObject) {
  ClassHost h(
      "program T;\n"
      "type TCounter = class public N: Integer; procedure Bump; end;\n"
      "  TStep = procedure;\n"
      "procedure TCounter.Bump; begin N := N + 1; end;\n"
      "procedure Twice(P: TStep); begin P; P; end;\n"
      "var A, B: TCounter;\n"
      "begin\n"
      "  A := TCounter.Create; B := TCounter.Create;\n"
      "  Twice(@A.Bump); Twice(@B.Bump); Twice(@A.Bump);\n"
      "  Print(A.N); Print(B.N);\n"
      "end.");
  h.Run();
  EXPECT_EQ(h.Printed, (Lines{"4", "2"}));
}

// Only Owner is freed by the script; P goes through native ownership. Its script destructor must
// still run, while Label is readable and before Owner.Free returns, so 'part gone' comes ahead of
// 'after'.
TEST(ScriptClasses, AComponentFreedByItsOwnerRunsItsDestructorAndLosesItsFields) {
  ClassHost h(
      "program T;\n"
      "type TPart = class(TComponent) public Label: String; destructor Destroy; end;\n"
      "destructor TPart.Destroy; begin Print(Label + ' gone'); end;\n"
      "var Owner: TComponent; P: TPart;\n"
      "begin\n"
      "  Owner := TComponent.Create(nil); P := TPart.Create(Owner); P.Label := 'part';\n"
      "  Owner.Free; Print('after');\n"
      "end.");
  h.Run();
  EXPECT_EQ(h.Printed, (Lines{"part gone", "after"}));
  // The script fields of an instance are held by the compiler, outside the native object, and must
  // not stay behind when it dies.
  EXPECT_EQ(h.Compiler.ClassDataCount(), 0u);
}

TEST(ScriptClasses, FormClassesAreListedAndBuiltByTheHost) {
  ClassHost h(
      "program T;\n"
      "type\n"
      "  TMainForm = class(TForm)\n"
      "    Button1: TTestButton;\n"
      "  private\n"
      "    Clicks: Integer;\n"
      "  public\n"
      "    procedure Button1Click(Sender: TObject);\n"
      "    procedure FormCreate(Sender: TObject);\n"
      "  end;\n"
      "  TSubForm = class(TMainForm) end;\n"
      "procedure TMainForm.Button1Click(Sender: TObject);\n"
      "begin Clicks := Clicks + 1; Caption := 'clicked ' + IntToStr(Clicks); end;\n"
      "procedure TMainForm.FormCreate(Sender: TObject);\n"
      "begin Print('created ' + Caption); Button1.OnClick := Button1Click; end;\n"
      "var F: TMainForm;\n"
      "begin\n"
      "  F := TMainForm.Create(nil);\n"
      "  F.Button1.Click; F.Button1.Click;\n"
      "  Print(F.Caption); Print(F.Button1.Name); Print(F is TSubForm);\n"
      "  F.Free;\n"
      "end.");
  // Owns the two helpers each call of the hook makes, because the form's OnCreate refers to the
  // handler without owning it. Declared after h, it is destroyed first, while the compiler the
  // helpers were built with still exists.
  std::vector<std::unique_ptr<TIdentObject>> bound;
  // The host builds the form with its child and binds OnCreate to the class's handler.
  h.Compiler.OnCreateForm = [&](TComponent* owner, TVpType* type) -> TComponent* {
    // The script frees the form with F.Free, and the button goes with it as its child. The script
    // never assigns its Button1 field, so the child made here under that name is the one it
    // reaches. Caption is set before the handler can run, since FormCreate prints it.
    auto* form = new TForm(owner);
    form->Caption = type->FormName;
    (new TTestButton(form))->SetName("Button1");
    // A method needs an object to run for: self holds the form's reference number, and SelfHolder
    // hands it to the handler, so FormCreate sees this form's Caption and Button1.
    auto* self = new TIdentObject(&h.Compiler);
    self->Value = Variant(static_cast<long long>(LiveObjects::RefOf(form)));
    auto* handler = new TRefProc(&h.Compiler);
    // The lower-case name is deliberate input for the lookup, which ignores case, as the checks
    // after the run also rely on.
    handler->SetOwner(h.Compiler.FindFormMethod(type->Name, "formcreate"));
    handler->SelfHolder = self;
    bound.emplace_back(self);
    bound.emplace_back(handler);
    form->OnCreate = TMethod{handler->GetEventCode(&TI_TNotifyEvent), handler->EventHandlerFor(&TI_TNotifyEvent)};
    return form;
  };
  h.Run();
  // FormCreate binds Button1Click from within the script, so the two clicks count Clicks up to 2
  // on the form itself.
  EXPECT_EQ(h.Printed, (Lines{"created TMainForm", "clicked 2", "Button1", "False"}));
  EXPECT_EQ(h.Exception, "");
  TVpType* main = h.Compiler.FindFormClass("tmainform");
  ASSERT_NE(main, nullptr);
  // The subclass answers with the name of the form class it derives from, not with its own.
  EXPECT_EQ(h.Compiler.FindFormClass("TSubForm")->FormName, "TMainForm");
  EXPECT_NE(h.Compiler.FindFormMethod("TMAINFORM", "button1click"), nullptr);
  EXPECT_EQ(h.Compiler.FindFormMethod("TSubForm", "Button1Click"), nullptr);  // inherited, not its own
  // A field is not found as a method, although the class declares the name.
  EXPECT_EQ(h.Compiler.FindFormMethod("TMainForm", "Clicks"), nullptr);
}

// --- events ------------------------------------------------------------------

TEST(Events, ScriptMethodsAndRoutinesBindClearAndSurviveNoRecompilation) {
  // The button is declared before the host, so it outlives the compiler whose script binds
  // handlers to it.
  TTestButton button(nullptr);
  button.Caption = "b";
  ClassHost h(
      "program T;\n"
      "type TForm1 = class public Clicks: Integer; procedure ButtonClick(Sender: TObject); end;\n"
      "procedure TForm1.ButtonClick(Sender: TObject);\n"
      "begin Clicks := Clicks + 1; Print(TTestButton(Sender).Caption + IntToStr(Clicks)); end;\n"
      "procedure Plain(Sender: TObject); begin Print('plain'); end;\n"
      "procedure NoSender; begin end;\n"
      "var F: TForm1; P: TNotifyEvent;\n"
      "begin\n"
      "  P := @Plain; Print(P <> nil); P := nil; Print(P = nil);\n"
      "  F := TForm1.Create;\n"
      "  Btn.OnClick := F.ButtonClick; Btn.Click; Btn.Click;\n"
      "  Btn.OnClick := nil; Btn.Click;\n"
      "  Btn.OnClick := @Plain; Btn.Click;\n"
      "  Btn.OnClick := @NoSender;\n"
      "end.");
  // The script sees the native button itself under the name Btn, so what it assigns to OnClick
  // stays on the object after the program has ended.
  h.Compiler.OnAddObject = [&](const TAddObjectProc& add) { add("Btn", &button); };
  h.Run();
  EXPECT_EQ(h.Printed, (Lines{"True", "True", "b1", "b2", "plain"}));
  // A routine without the event's parameters is refused when it is assigned.
  EXPECT_EQ(h.Exception, "EInvalidCast: The routine NoSender takes no Sender");
  // Clearing first leaves just the line of the next click. It prints 'plain', so the refused
  // assignment of NoSender left the earlier handler in place.
  h.Printed.clear();
  button.Click();
  EXPECT_EQ(h.Printed, (Lines{"plain"}));
  // The bridge went with the compilation that made it: the event does nothing.
  h.Texts["!"] = "program U; begin end.";
  // Compiling alone, without a run, is enough to drop the old handlers; the click after it must
  // neither print nor crash.
  ASSERT_TRUE(h.Compiler.Compile());
  button.Click();
  EXPECT_EQ(h.Printed, (Lines{"plain"}));
}

// --- records -----------------------------------------------------------------

TEST(Records, NativeAndScriptRecordsAreValues) {
  // Each copy is changed and the source printed afterwards. Q.X := 10 leaves P.X at 3, and L[1].Y
  // := 7 leaves P.Y at 4. The with statement writes P itself: X becomes 3 + 4 = 7. Show prints 7 +
  // 4 = 11 and clears its own Pt.X, so P.X is still 7. S.A := 2 leaves R.A at 1. Function results
  // are values too, and a field can be read straight from the call, as in Corner(2).X.
  ClassHost h(
      "program T;\n"
      "type TPair = record A: Integer; B: String; end;\n"
      "var P, Q: TPoint; L: array[0..2] of TPoint; R, S: TPair;\n"
      "procedure Show(Pt: TPoint); begin Print(Pt.X + Pt.Y); Pt.X := 0; end;\n"
      "function Corner(N: Integer): TPoint; begin Result.X := N; Result.Y := -N; end;\n"
      "function Pair(N: Integer): TPair; begin Result.A := N; Result.B := 'p'; end;\n"
      "begin\n"
      "  P.X := 3; P.Y := 4; Q := P; Q.X := 10;\n"
      "  Print(P.X); Print(Q.X);\n"
      "  L[1] := P; L[1].Y := 7; Print(L[1].Y); Print(P.Y);\n"
      "  with P do X := X + Y;\n"
      "  Show(P); Print(P.X);\n"
      "  R.A := 1; with R do B := 'r'; S := R; S.A := 2; Print(R.A); Print(S.B);\n"
      "  Q := Corner(6); Print(Q.Y); S := Pair(8); Print(S.A); Print(Corner(2).X);\n"
      "end.");
  h.Run();
  EXPECT_EQ(h.Printed, (Lines{"3", "10", "7", "4", "11", "7", "1", "r", "-6", "8", "2"}));
}

// Dive(1) fills its locals and calls Dive(2), which fills the same locals with 2 before it fails.
// The outer call must then find 1 in P and R and its own set in S, although the inner call was
// left by an exception and not by a normal return.
TEST(Records, ReEnteredRoutineGetsBackTheContentsOfItsSetAndRecordLocals) {
  ClassHost h(
      "program T;\n"
      "type TPair = record A: Integer; end;\n"
      "procedure Dive(N: Integer);\n"
      "var S: set of 0..31; P: TPoint; R: TPair;\n"
      "begin\n"
      "  S := [N]; P.X := N; R.A := N;\n"
      "  if N = 2 then Fail('deep');\n"
      "  try Dive(N + 1) except Print('caught') end;\n"
      "  Print(IntToStr(N) + ' ' + IntToStr(P.X) + ' ' + IntToStr(R.A)); Print(N in S);\n"
      "end;\n"
      "begin Dive(1); end.");
  h.Run();
  EXPECT_EQ(h.Printed, (Lines{"caught", "1 1 1", "True"}));
}

// --- automation --------------------------------------------------------------

TEST(Automation, AValueThatIsNoDispatchObjectIsRefused) {
  // Assigning 5 to D is accepted, and so is the undeclared member Visible when compiling; the
  // value is examined only when the member is used at run time. The message gives the variable
  // name in lower case.
  ClassHost h(
      "program T;\n"
      "var D: IDispatch;\n"
      "begin D := 5; D.Visible := True; end.");
  h.Run();
  EXPECT_EQ(h.Exception, "Exception: d не содержит интерфейс IDispatch");
}

}  // namespace
