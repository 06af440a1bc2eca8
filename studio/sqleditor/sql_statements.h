// The statements the SQL editor writes for one database object of its tree:
// a table or view with its fields and key fields, or a stored procedure with
// its input and output parameters. Lines end in CR LF.
#pragma once

#include <string>
#include <vector>

// Images of the metadata tree; the image is what tells the node kinds apart.
enum TSQLNodeImage : int {
  imgTable = 0,
  imgView = 1,
  imgField = 2,
  imgProcedure = 3,
  imgInputParam = 4,
  imgOutputParam = 5,
  imgKeyField = 6,
};

// One root node of the tree and its children, sorted by kind.
struct TSQLObjectInfo {
  std::string Name;
  int Image = imgTable;
  std::vector<std::string> Fields;     // every field, key fields included, in order
  std::vector<std::string> KeyFields;  // the primary key's fields
  std::vector<std::string> InputParams, OutputParams;

  bool IsProcedure() const { return Image == imgProcedure; }
  std::vector<std::string> NonKeyFields() const;
};

// Settings of a generation that come from the edited property and its editor.
struct TSQLGenOptions {
  // The edited property is "RefreshSQL": selects get a WHERE on the key.
  bool Refresh = false;
  // The insert leaves key fields out and returns them (Firebird).
  bool UseReturning = false;
};

std::string GenSelectAllSQL(const TSQLObjectInfo& Object, const TSQLGenOptions& Options);
std::string GenSelectSQL(const TSQLObjectInfo& Object, const TSQLGenOptions& Options);
std::string GenInsertSQL(const TSQLObjectInfo& Object, const TSQLGenOptions& Options);
std::string GenUpdateSQL(const TSQLObjectInfo& Object);
std::string GenDeleteSQL(const TSQLObjectInfo& Object);
std::string GenExecProcSQL(const TSQLObjectInfo& Object);
