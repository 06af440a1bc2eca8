// The texts of the import-information windows: what the long-lived engine
// learnt at start-up, listed from its type table and identifier table as
// plain lines. Nothing is cached; every call reads the tables afresh.
#pragma once

#include <string>
#include <vector>

class TVpCompiler;
class TVpCustomProc;

// "procedure Name(A, B: Integer; var S: string)" or "function ...: Type";
// neighbouring parameters of the same type and var-ness share the type name.
std::string MakeRoutineHeader(TVpCustomProc* Routine);

// Every routine of the identifier table, in table order.
std::vector<std::string> ImportedRoutineLines(TVpCompiler& Engine);
// Every class type with its properties and methods, each class closed by a
// line of dashes.
std::vector<std::string> ImportedClassLines(TVpCompiler& Engine);
// "NAME = VALUE" of every constant, a string value in quotes, sorted.
std::vector<std::string> ImportedConstLines(TVpCompiler& Engine);
// "NAME: TYPE" of every variable of a class type, in table order.
std::vector<std::string> ImportedObjectLines(TVpCompiler& Engine);
// The names of the types that are not classes, sorted.
std::vector<std::string> ImportedTypeLines(TVpCompiler& Engine);
// The description of the type named Name; empty when there is none.
std::vector<std::string> DescribeType(TVpCompiler& Engine, const std::string& Name);
