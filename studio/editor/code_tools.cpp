/*
 * Edits and searches the source text in the editor buffer for the designer and the editor
 * commands. Each operation that needs the module's structure reads the current text afresh through
 * readModule, works out a place from the tokens or the code map, and then changes the buffer or
 * moves the caret. The positions are a snapshot: after an edit they are out of date, so methods
 * shift the later ones by hand or work from the end backwards. Tokens count lines and columns from
 * 0 and the buffer from 1, hence the many + 1.
 */
#include "studio/editor/code_tools.h"

#include <algorithm>
#include <climits>

#include "core/ident_chars.h"
#include "platform/classes/component.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/utf8.h"
#include "project/designed_frame.h"
#include "studio/editor/ide_keywords.h"

namespace {

bool sameUnicodeName(const std::string& a, const std::string& b) { return UTF8LowerCase(a) == UTF8LowerCase(b); }

// Blanks before the first other character of a line (blanks are one byte).
int leadingBlanks(const std::string& line) {
  std::size_t count = 0;
  while (count < line.size() && (line[count] == ' ' || line[count] == '\t')) ++count;
  return int(count);
}

// An empty line counts as blank too, since 0 blanks equal its size 0.
bool blankLine(const std::string& line) { return leadingBlanks(line) == int(line.size()); }

bool commentedLine(const std::string& line) { return line.compare(std::size_t(leadingBlanks(line)), 2, "//") == 0; }

// The identifier at or right before a 1-based column.
std::string wordAt(const std::string& line, int x) {
  // Columns count characters while substr needs bytes, so each character is kept with its byte
  // offset.
  std::vector<std::pair<char32_t, std::size_t>> chars;  // code, byte offset
  for (std::size_t pos = 0; pos < line.size();) {
    const UTF8Char ch = UTF8Decode(line, pos);
    chars.push_back({ch.valid ? ch.code : 0, pos});
    pos += ch.length;
  }
  auto isWord = [&](int i) { return i >= 0 && i < int(chars.size()) && IsWordCodePoint(chars[std::size_t(i)].first); };
  // The character at the caret is tried first, then the one to its left: in "Foo := 1" column 4 is
  // the blank behind the word, and stepping back still gives "Foo".
  int at = x - 1;
  if (!isWord(at)) --at;
  if (!isWord(at)) return {};
  int first = at, last = at;
  while (isWord(first - 1)) --first;
  while (isWord(last + 1)) ++last;
  const std::size_t begin = chars[std::size_t(first)].second;
  const std::size_t end = std::size_t(last + 1) < chars.size() ? chars[std::size_t(last + 1)].second : line.size();
  return line.substr(begin, end - begin);
}

// The parameters of a routine in groups of equal type and mode, in the
// keyword language of generated code.
std::string parameterText(const TZoProcItem& routine) {
  std::string text;
  // Only neighbours are joined, so the order of the parameters stays: A and B of type Integer and
  // C of type string give "(A, B: Integer; C: string)". The inner loop always accepts the first of
  // its group, so i advances in each round.
  for (int i = 0; i < routine.ParamCount();) {
    const TZoProcParam* first = routine.Param(i);
    if (!text.empty()) text += "; ";
    if (first->IsOut) text += KeywordText(106) + " ";
    else if (first->IsVar) text += KeywordText(icVar) + " ";
    else if (first->IsConst) text += KeywordText(icConst) + " ";
    std::string names;
    for (; i < routine.ParamCount(); ++i) {
      const TZoProcParam* p = routine.Param(i);
      if (p->TypeName != first->TypeName || p->IsVar != first->IsVar || p->IsConst != first->IsConst ||
          p->IsOut != first->IsOut)
        break;
      names += (names.empty() ? "" : ", ") + p->Name;
    }
    text += names + ": " + first->TypeName;
  }
  return text.empty() ? text : "(" + text + ")";
}

// What follows "begin" in a completed routine: a constructor calls the
// inherited one, a destructor the inherited Destroy.
std::string completedBody(const TZoProcItem& routine) {
  // Each variant starts with the line break that ends the "begin" line. CompleteClassMethod counts
  // on this when it sets the caret on the line after "begin": there stands the inherited call in a
  // constructor and an empty line otherwise.
  const std::string keyword = UTF8LowerCase(routine.Keyword);
  const std::string end = KeywordText(icEnd) + ";\n";
  if (routine.Keyword == "constructor" || keyword == "конструктор") {
    std::string call = "\n  " +
                       (routine.Keyword == "constructor" ? std::string("inherited") : KeywordText(icInherited)) + " " +
                       routine.Name;
    if (routine.ParamCount() > 0) {
      const std::string first = UTF8LowerCase(routine.Param(0)->Name);
      // The inherited call gets an argument only if the first parameter has one of these two
      // names, ignoring case; it is passed as spelled in the declaration.
      if (first == "aowner" || first == "авладелец") call += "(" + routine.Param(0)->Name + ")";
    }
    return call + ";\n\n" + end;
  }
  if (keyword == "destructor" || keyword == "деструктор")
    return "\n\n  " + KeywordText(icInherited) + " " + IdentifierText("Destroy") + ";\n" + end;
  return "\n\n" + end;
}

}  // namespace

// The map's items are reached through plain pointers, so the caller must hold the result as long
// as it uses any of them. Without the map only the tokens are filled, which is enough for work on
// names and clauses and does not depend on how far the map's reader gets.
std::unique_ptr<TCodeTools::TModuleMap> TCodeTools::readModule(bool withMap) const {
  auto module = std::make_unique<TModuleMap>();
  TZoMemoParser parser;
  parser.Init(buffer_.Text(), language_);
  parser.Tokenize(module->Tokens);
  if (withMap) module->Map.Build(module->Tokens);
  return module;
}

// Equal start and end points make this a pure insertion; the old line y moves down by one.
void TCodeTools::insertLine(int y, const std::string& text) {
  buffer_.SetTextBetweenPoints({1, y}, {1, y}, text + "\n");
}

// A line goes together with its line break. The last line has none behind it, so the break before
// it is taken: with 5 characters in the line above, the cut starts at column 6 there. A sole line
// is only emptied.
void TCodeTools::deleteLine(int y) {
  if (y < buffer_.LineCount()) {
    buffer_.SetTextBetweenPoints({1, y}, {1, y + 1}, "");
  } else if (y > 1) {
    const int endOfPrevious = int(UTF8Length(buffer_.Line(y - 1))) + 1;
    buffer_.SetTextBetweenPoints({endOfPrevious, y - 1}, {int(UTF8Length(buffer_.Line(y))) + 1, y}, "");
  } else {
    buffer_.SetTextBetweenPoints({1, y}, {int(UTF8Length(buffer_.Line(y))) + 1, y}, "");
  }
}

// EndCol is the column right behind the token, so Col 4 and EndCol 9 become the points 5 and 10
// and five characters are replaced.
void TCodeTools::replaceToken(const TMemoToken& token, const std::string& text) {
  buffer_.SetTextBetweenPoints({token.Col + 1, token.Line + 1}, {token.EndCol + 1, token.Line + 1}, text);
}

void TCodeTools::showCaret(TTextPoint caret, bool showWindow) {
  buffer_.SetCaretXY(caret);
  if (showWindow) buffer_.ShowEditorWindow();
  buffer_.FocusEditor();
  buffer_.CenterCaretLine();
}

void TCodeTools::AddComponentField(TComponent* Root, TComponent* Component) {
  std::string type = Component->ClassName();
  // A frame is declared with its virtual class name instead of its C++ class name.
  if (auto* frame = dynamic_cast<TZoFrame*>(Component)) type = frame->VirtualClassName();
  const auto module = readModule();
  const TZoObjectClass* cls = module->root()->FindClass("T" + Root->Name());
  // HasField knows the default section only, and that is also where the new line goes.
  if (!cls || cls->HasField(Component->Name())) return;
  TCodePoint point;
  cls->FieldsEnd(point);
  const TTextPoint caret = buffer_.CaretXY();
  insertLine(point.Y + 1, std::string(std::size_t(std::max(point.X, 0)), ' ') + Component->Name() + ": " + type + ";");
  // The insertion pushed the text at and below the new line down; the caret follows so that it
  // stays on the same text.
  if (caret.Y >= point.Y + 1) buffer_.SetCaretXY({caret.X, caret.Y + 1});
}

void TCodeTools::RemoveComponentField(TComponent* Root, TComponent* Component) {
  const auto module = readModule();
  const TZoObjectClass* cls = module->root()->FindClass("T" + Root->Name());
  int col = 0, line = 0;
  if (!cls || !cls->FindField(Component->Name(), col, line)) return;
  // Names declared together ("Edit1, Edit2: TEdit;") all carry the last name's
  // line: find this name's own token, so that only it goes and never another
  // field's declaration.
  const TMemoTokens& tokens = module->Tokens;
  int at = -1;
  // Tokens come in text order, so the search can end behind the field's line. Each match
  // overwrites the one before, and the nearest one up to that line is left; an equal name further
  // up, such as a parameter, loses.
  for (int i = 0; i < tokens.Count() && tokens.Item(i).Line <= line; ++i) {
    const TMemoToken& token = tokens.Item(i);
    const std::string& after = tokens.Item(i + 1).Text;
    if (token.Kind == 0 && (after == "," || after == ":") && sameUnicodeName(token.Text, Component->Name())) at = i;
  }
  if (at < 0) return;
  const TMemoToken& name = tokens.Item(at);
  const TMemoToken& before = tokens.Item(at - 1);
  const TMemoToken& after = tokens.Item(at + 1);
  const TTextPoint caret = buffer_.CaretXY();
  if (after.Text == ",") {
    // "Edit1, Edit2": the name and its comma go, up to the next name.
    const TMemoToken& next = tokens.Item(at + 2);
    buffer_.SetTextBetweenPoints({name.Col + 1, name.Line + 1}, {next.Col + 1, next.Line + 1}, "");
    const int joined = next.Line - name.Line;
    if (joined > 0 && name.Line + 1 < caret.Y) buffer_.SetCaretXY({caret.X, std::max(caret.Y - joined, 1)});
    return;
  }
  if (before.Text == ",") {
    // The last of several names: the comma before it goes with it.
    buffer_.SetTextBetweenPoints({before.Col + 1, before.Line + 1}, {name.EndCol + 1, name.Line + 1}, "");
    const int joined = name.Line - before.Line;
    if (joined > 0 && before.Line + 1 < caret.Y) buffer_.SetCaretXY({caret.X, std::max(caret.Y - joined, 1)});
    return;
  }
  // The name stands alone in its declaration, so the whole line goes, with anything else on it.
  deleteLine(name.Line + 1);
  if (name.Line + 1 <= caret.Y) buffer_.SetCaretXY({caret.X, std::max(caret.Y - 1, 1)});
}

void TCodeTools::CreateEventMethod(const std::string& MethodName, const std::string& ClassName,
                                   const std::string& Declaration, const std::string& ImplementationHeading) {
  const auto module = readModule();
  // An existing method is shown and never created twice.
  if (const TZoProcItem* method = module->root()->FindMethod(ClassName, MethodName))
    return showCaret({method->BodyCol + 1, method->BodyLine + 1}, true);
  const TZoObjectClass* cls = module->root()->FindClass(ClassName);
  if (!cls) return;
  TCodePoint point;
  int bodyLine = 0;
  cls->HandlerInsertPoint(point, bodyLine);
  // The map gives no line when its reader stopped before the module's body or end. The tokens can
  // still give one, because that search needs no understood declarations.
  if (bodyLine <= 0) bodyLine = TZoCodeMap::ImplementationInsertLine(module->Tokens);
  // Leaves before the first edit, so that no declaration is written without a place for its body.
  if (bodyLine <= 0) return;
  TTextUpdate update(buffer_);
  const int declarationLine = point.Y + 1;
  insertLine(declarationLine, std::string(std::size_t(std::max(point.X, 0)), ' ') + Declaration);
  // The declaration line moved everything below it down by one.
  if (declarationLine <= bodyLine) ++bodyLine;
  buffer_.SetTextBetweenPoints(
      {1, bodyLine}, {1, bodyLine},
      "\n" + ImplementationHeading + "\n" + KeywordText(icBegin) + "\n\n" + KeywordText(icEnd) + ";\n");
  // The inserted text puts an empty line at bodyLine, then the heading, then "begin"; bodyLine + 3
  // is the empty line inside the body.
  showCaret({3, bodyLine + 3}, true);
}

void TCodeTools::ShowMethodBody(const std::string& MethodName, const std::string& ClassName) {
  const auto module = readModule();
  if (const TZoProcItem* method = module->root()->FindMethod(ClassName, MethodName))
    showCaret({method->BodyCol + 1, method->BodyLine + 1}, true);
}

void TCodeTools::CompleteClassMethod() {
  const TTextPoint caret = buffer_.CaretXY();
  if (buffer_.ReadOnly() || wordAt(buffer_.Line(caret.Y), caret.X).empty()) return;
  const auto module = readModule();
  // The general place behind the last "end", used when no neighbour with a body is found below.
  int insertAt = TZoCodeMap::ImplementationInsertLine(module->Tokens);
  if (insertAt <= 0) return;
  TZoProcItem* root = module->root();
  bool onName = false;
  const TZoProcItem* routine = root->FindRoutineAt(caret.X - 1, caret.Y - 1, onName);
  if (!routine || !onName) return;
  if (root->LastBefore && root->LastBefore->BodyEndLine > 0) insertAt = root->LastBefore->BodyEndLine + 2;
  // The routine already has a body, so only the caret moves and the text stays as it is.
  if (routine->BodyEndLine > 0) return buffer_.SetCaretXY({2, routine->BodyLine + 1});

  std::string text = "\n" + routine->Keyword + " ";
  // A method's heading needs its class name in front; a free routine has no OwnerClass and goes
  // without.
  if (routine->OwnerClass) text += routine->OwnerClass->Name + ".";
  text += routine->Name + parameterText(*routine);
  if (routine->IsFunction) text += ": " + routine->TypeName;
  text += ";\n" + KeywordText(icBegin) + completedBody(*routine);
  buffer_.SetTextBetweenPoints({1, insertAt}, {1, insertAt}, text);
  buffer_.SetCaretXY({3, insertAt + 3});
  buffer_.FocusEditor();
  buffer_.CenterCaretLine();
}

void TCodeTools::JumpHeadingBody() {
  const TTextPoint caret = buffer_.CaretXY();
  const auto module = readModule();
  bool onName = false;
  const TZoProcItem* routine = module->root()->FindRoutineAt(caret.X - 1, caret.Y - 1, onName);
  if (!routine) return;
  // On the name the caret goes to the body, elsewhere in the routine back to the name at its first
  // heading, which for a method is the one in the class.
  showCaret(onName ? TTextPoint{routine->BodyCol + 1, routine->BodyLine + 1}
                   : TTextPoint{routine->NameCol + 1, routine->NameLine + 1},
            false);
}

bool TCodeTools::FindDeclaration(const TDeclarationLookup& Lookup, const std::string& Word, int Col, int Line,
                                 bool Open) {
  if (!Lookup.OpenDeclaration) return false;
  const auto module = readModule();
  TMemoTokens& tokens = module->Tokens;

  // The name chain: the word and the dotted names right before it on its line.
  std::vector<std::string> chain{Word};
  for (int i = 0; i < tokens.Count(); ++i) {
    const TMemoToken& token = tokens.Item(i);
    if (token.Line != Line - 1 || token.Col > Col - 1 || Col - 1 > token.EndCol || !sameUnicodeName(token.Text, Word))
      continue;
    // Walks back in pairs of dot and name: for "Form1.Edit1.Text" with the word "Text", the chain
    // becomes Form1, Edit1, Text. If no token matches the position, the chain is the word alone.
    for (int j = i - 1; j >= 1 && tokens.Item(j).Code == icDot && tokens.Item(j - 1).Code == icIdentifier &&
                        tokens.Item(j - 1).Line == Line - 1;
         j -= 2)
      chain.insert(chain.begin(), tokens.Item(j - 1).Text);
    break;
  }

  TZoProcItem* root = module->root();
  // Owns the maps of the used modules, because roots and found are plain pointers into them. The
  // own module comes first in roots, then the used ones in the order of the uses clauses; modules
  // used by those are not followed.
  std::vector<std::unique_ptr<TZoCodeMap>> usedMaps;
  std::vector<const TZoProcItem*> roots{root};
  if (Lookup.BuildModuleCodeMap)
    for (const std::string& used : root->UsedUnits)
      if (auto map = Lookup.BuildModuleCodeMap(used)) {
        roots.push_back(map->Root());
        usedMaps.push_back(std::move(map));
      }
  auto findClass = [&](const std::string& name) -> TZoObjectClass* {
    for (const TZoProcItem* r : roots)
      if (TZoObjectClass* cls = r->FindClass(name)) return cls;
    return nullptr;
  };

  TZoObject* found = nullptr;
  for (const TZoProcItem* r : roots) {
    found = r->FindIdent(chain[0]);
    if (!found) found = r->FindClass(chain[0]);
    if (found) break;
  }
  if (!found) {
    bool onName = false;
    const TZoProcItem* routine = root->FindRoutineAt(Col - 1, Line - 1, onName);
    if (routine && onName) {
      // This jump starts from the editor's caret, not from Col and Line.
      if (Open) JumpHeadingBody();
      return true;
    }
    // Inside a routine its own names come first, then those of the routine around it, then the
    // class and its members. A parent that is the root is left out, as the loop above has already
    // asked it.
    if (routine) {
      found = routine->FindIdent(chain[0]);
      if (!found && routine->Parent && routine->Parent != root) found = routine->Parent->FindIdent(chain[0]);
      if (!found && routine->OwnerClass) {
        TZoObjectClass* cls = routine->OwnerClass;
        found = sameUnicodeName(cls->Name, chain[0]) ? cls : cls->FindMember(chain[0]);
      }
    }
  }
  // Each step needs a class: a found class serves itself, and for anything else its type name is
  // looked up. A variable Form1 of type TForm1 leads to class TForm1, where the next name is
  // sought as a member. A type that is no known class ends the walk with null.
  for (std::size_t i = 1; found && i < chain.size(); ++i) {
    TZoObjectClass* cls = dynamic_cast<TZoObjectClass*>(found);
    if (!cls) cls = findClass(found->TypeName);
    found = cls ? cls->FindMember(chain[i]) : nullptr;
  }
  if (found) {
    if (Open) {
      const auto* routine = dynamic_cast<const TZoProcItem*>(found);
      // Col of a method or free routine is that of its keyword, so the name's own position is used
      // for routines.
      Lookup.OpenDeclaration(found->UnitName, found->LowerName, routine ? routine->NameCol : found->Col,
                             routine ? routine->NameLine : found->Line);
    }
    return true;
  }
  // Reached only when the chain led nowhere; the last name may then be that of a used module.
  for (const std::string& used : root->UsedUnits) {
    if (AsciiLowerCase(used) != AsciiLowerCase(chain.back())) continue;
    if (Open && Lookup.OpenModuleByName) Lookup.OpenModuleByName(used);
    return true;
  }
  return false;
}

void TCodeTools::GetUsedUnits(std::vector<std::string>& List) {
  const auto module = readModule(false);
  TMemoTokens& tokens = module->Tokens;
  // Collects from all uses clauses of the text and appends to List, which is not cleared first. A
  // comma without a name behind it ends the whole search and keeps the names found so far.
  for (tokens.First(); tokens.Current().Code != icEndOfText; tokens.Next()) {
    if (tokens.Current().Code != icUses) continue;
    do {
      tokens.Next();
      if (tokens.Current().Code != icIdentifier) return;
      List.push_back(tokens.Current().Text);
      tokens.Next();
    } while (tokens.Current().Code == icComma);
  }
}

void TCodeTools::AddUsedUnit(const std::string& ModuleName) {
  const auto module = readModule(false);
  const TMemoTokens& tokens = module->Tokens;
  int place = -1;
  // The place is right after "implementation", or after the heading of a program that has none.
  // "implementation" wins because it overwrites the earlier place and ends the loop; a unit
  // without it gets no change.
  for (int i = 0; tokens.Item(i).Code != icEndOfText; ++i) {
    if (tokens.Item(i).Code == icProgram && tokens.Item(i + 1).Code == icIdentifier &&
        tokens.Item(i + 2).Code == icSemicolon)
      place = i + 3;
    if (tokens.Item(i).Code == icImplementation) {
      place = i + 1;
      break;
    }
  }
  if (place < 0) return;
  const TMemoToken& at = tokens.Item(place);
  // Only a uses clause standing directly at the place is extended. Otherwise a new clause goes
  // above the line of the next token, with an empty line between them if that line has text.
  if (at.Code != icUses) {
    std::string clause = KeywordText(icUses) + " " + ModuleName + ";\n";
    if (!buffer_.Line(at.Line + 1).empty()) clause += "\n";
    buffer_.SetTextBetweenPoints({1, at.Line + 1}, {1, at.Line + 1}, clause);
    return;
  }
  for (int i = place + 1;; ++i) {
    const TMemoToken& token = tokens.Item(i);
    if (token.Code == icIdentifier) {
      if (AsciiLowerCase(token.Text) == AsciiLowerCase(ModuleName)) return;
    } else if (token.Code == icSemicolon) {
      // The new name goes before the ";" and wraps to a new line when it would reach column 80: a
      // ";" at Col 70 and a name of 9 characters give 70 + 1 + 9 = 80, so it wraps.
      const bool breakLine = token.Col + 1 + int(UTF8Length(ModuleName)) >= 80;
      const TTextPoint caret = buffer_.CaretXY();
      buffer_.SetTextBetweenPoints({token.Col + 1, token.Line + 1}, {token.Col + 1, token.Line + 1},
                                   (breakLine ? ",\n  " : ", ") + ModuleName);
      buffer_.SetModified(true);
      if (breakLine && token.Line + 1 < caret.Y) buffer_.SetCaretXY({caret.X, caret.Y + 1});
      return;
    } else if (token.Code != icComma) {
      return;
    }
  }
}

void TCodeTools::RenameComponent(TComponent* Component, const std::string& NewName, const std::string& OldName) {
  const std::string oldName = AsciiLowerCase(OldName);
  const bool isRoot = Component->Owner() == nullptr;
  const std::string oldClassName = "t" + oldName;
  const auto module = readModule(false);
  const TMemoTokens& tokens = module->Tokens;
  TTextUpdate update(buffer_);
  // From the last token back, so that the positions of earlier tokens hold.
  for (int i = tokens.Count() - 1; i >= 0; --i) {
    const TMemoToken& token = tokens.Item(i);
    if (token.Code != icIdentifier) continue;
    const std::string name = AsciiLowerCase(token.Text);
    if (name == oldName) {
      const bool qualified = i > 0 && tokens.Item(i - 1).Code == icDot;
      const bool afterSelf = qualified && i > 1 && tokens.Item(i - 2).Code == icIdentifier &&
                             AsciiLowerCase(tokens.Item(i - 2).Text) == "self";
      // A name behind a dot belongs to something else, so "Other.Button1" stays, while "Button1"
      // and "Self.Button1" are renamed.
      if (!qualified || afterSelf) replaceToken(token, NewName);
    } else if (isRoot && name == oldClassName) {
      replaceToken(token, "T" + NewName);
    }
  }
}

void TCodeTools::RenameUnit(const std::string& NewName) {
  const auto module = readModule(false);
  const TMemoToken& name = module->Tokens.Item(1);
  // The heading must be the first two tokens, and a program's heading is left alone. A new name
  // that differs only in case changes nothing.
  if (module->Tokens.Item(0).Code == icUnit && name.Code == icIdentifier && !sameUnicodeName(name.Text, NewName))
    replaceToken(name, NewName);
}

void TCodeTools::ToggleComment() {
  if (buffer_.ReadOnly()) return;
  TTextUpdate update(buffer_);
  if (!buffer_.HasSelection()) {
    const TTextPoint caret = buffer_.CaretXY();
    const std::string line = buffer_.Line(caret.Y);
    const int blanks = leadingBlanks(line);
    // With 4 leading blanks the "//" stands in columns 5 and 6, so the cut runs from 5 to 7.
    if (commentedLine(line)) buffer_.SetTextBetweenPoints({blanks + 1, caret.Y}, {blanks + 3, caret.Y}, "");
    else
      buffer_.SetTextBetweenPoints({blankLine(line) ? caret.X : blanks + 1, caret.Y},
                                   {blankLine(line) ? caret.X : blanks + 1, caret.Y}, "//");
    return;
  }
  const TTextPoint first = buffer_.BlockBegin(), last = buffer_.BlockEnd();
  int commonCol = INT_MAX;
  bool allCommented = true;
  for (int y = first.Y; y <= last.Y; ++y) {
    const std::string line = buffer_.Line(y);
    if (blankLine(line)) continue;
    // Blank lines take no part in the column or in the decision. Indents of 2 and 4 give column 3,
    // so the marks of the whole block line up.
    commonCol = std::min(commonCol, leadingBlanks(line) + 1);
    allCommented = allCommented && commentedLine(line);
  }
  if (commonCol == INT_MAX) return;
  int changed = 0;
  for (int y = first.Y; y <= last.Y; ++y) {
    const std::string line = buffer_.Line(y);
    if (!allCommented) {
      // Lines that already have a comment get a second "//". The next toggle finds every line
      // commented and takes one mark off each, so the earlier comments come back unchanged.
      buffer_.SetTextBetweenPoints({commonCol, y}, {commonCol, y}, "//");
      ++changed;
    } else if (!blankLine(line) && commentedLine(line)) {
      const int blanks = leadingBlanks(line);
      buffer_.SetTextBetweenPoints({blanks + 1, y}, {blanks + 3, y}, "");
      ++changed;
    }
  }
  buffer_.SetSelection(first, {last.X + (allCommented ? -2 : 2) * changed, last.Y});
}
