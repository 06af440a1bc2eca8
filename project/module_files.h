// External modules: modules kept as files beside the application document, in
// a local folder or an ftp folder. A module is a source file named after it
// (".pas" or ".vp" by the project's dialect) and, when it has a designed root, a
// form file ".md": XML with the root element Object (attributes ImageIndex and
// ClassName) holding the form text.
#pragma once

#include <string>
#include <vector>

struct TModuleFile {
  std::string Name;  // the file name without extension
  std::string Code;
  bool HasForm = false;
  std::string ClassName;
  std::string Object;  // form text
};

// ".vp" for the extended dialect, ".pas" otherwise.
const char* ModuleSourceExt(bool ExtendedDialect);

// The external folder an ExternalPath names: its candidates (separated by ";" or
// blanks, quotes allowed) are expanded with ExpandPathVariables and trimmed; the
// first ftp URL whose login and folder work, or the first existing local folder
// (without trailing delimiter), is the result. http and https candidates are
// passed over, since modules never come from web servers. Empty when none works.
std::string ResolveExternalFolder(const std::string& ExternalPath);

// Appends to Modules every module of Folder (local, or an ftp URL) whose source
// file has SourceExt (ASCII case ignored), with its form file when there is one:
// local folders in file-name order, ftp folders in listing order; an ftp file
// that cannot be retrieved is passed over. A form file whose root element is not
// Object raises EAppDocumentError: its name and " не содержит метаданных"; the
// modules read before stay in Modules. False when the folder cannot be listed.
bool LoadExternalModules(const std::string& Folder, const std::string& SourceExt, std::vector<TModuleFile>& Modules);

// The form file's class name and form text; the same error for another root.
void ReadModuleFormFile(const std::string& Text, const std::string& FileName, std::string& ClassName,
                        std::string& Object);

// Writers for LumoStudio: the source as lines with CR LF, and the form file with
// ImageIndex "1" and the form text as CR LF lines with a final line break.
void WriteModuleSourceFile(const std::string& FileName, const std::string& Code);
void WriteModuleFormFile(const std::string& FileName, const std::string& ClassName, const std::string& Object);
