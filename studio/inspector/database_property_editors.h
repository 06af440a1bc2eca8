// Property editors of the Firebird and multi-database components: names of
// tables, procedures, indexes, catalogs, schemas, protocols and fields listed
// from the live database the component is connected through, and file
// dialogs for database and client library files.
#pragma once

#include "studio/inspector/property_editors.h"

class TStrings;

// A name chosen from a list the database gives.
class TDatabaseNamesProperty : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;

 protected:
  virtual void GetNames(TStrings* List) = 0;
};

// Firebird.
class TIBFileNameProperty : public TFileNamePropertyEditor {
 public:
  using TFileNamePropertyEditor::TFileNamePropertyEditor;

 protected:
  std::string GetFilter() override { return "Firebird database (*.fdb)|*.fdb;*.gdb|All files|*"; }
};

class TIBStoredProcNameProperty : public TDatabaseNamesProperty {
 public:
  using TDatabaseNamesProperty::TDatabaseNamesProperty;

 protected:
  void GetNames(TStrings* List) override;
};

class TIBTableNameProperty : public TDatabaseNamesProperty {
 public:
  using TDatabaseNamesProperty::TDatabaseNamesProperty;

 protected:
  void GetNames(TStrings* List) override;
};

class TIBIndexNameProperty : public TDatabaseNamesProperty {
 public:
  using TDatabaseNamesProperty::TDatabaseNamesProperty;

 protected:
  void GetNames(TStrings* List) override;
};

class TIBIndexFieldNamesProperty : public TDatabaseNamesProperty {
 public:
  using TDatabaseNamesProperty::TDatabaseNamesProperty;

 protected:
  void GetNames(TStrings* List) override;
};

// The multi-database layer.
class TZProtocolPropertyEditor : public TDatabaseNamesProperty {
 public:
  using TDatabaseNamesProperty::TDatabaseNamesProperty;

 protected:
  void GetNames(TStrings* List) override;
};

class TZCatalogPropertyEditor : public TDatabaseNamesProperty {
 public:
  using TDatabaseNamesProperty::TDatabaseNamesProperty;

 protected:
  void GetNames(TStrings* List) override;
};

class TZSchemaPropertyEditor : public TDatabaseNamesProperty {
 public:
  using TDatabaseNamesProperty::TDatabaseNamesProperty;

 protected:
  void GetNames(TStrings* List) override;
};

class TZTableNamePropertyEditor : public TDatabaseNamesProperty {
 public:
  using TDatabaseNamesProperty::TDatabaseNamesProperty;

 protected:
  void GetNames(TStrings* List) override;
};

class TZProcedureNamePropertyEditor : public TDatabaseNamesProperty {
 public:
  using TDatabaseNamesProperty::TDatabaseNamesProperty;

 protected:
  void GetNames(TStrings* List) override;
};

// The sequences of the connection (TZSequence.SequenceName, TZSQLMetadata.SequenceName).
class TZSequenceNamePropertyEditor : public TDatabaseNamesProperty {
 public:
  using TDatabaseNamesProperty::TDatabaseNamesProperty;

 protected:
  void GetNames(TStrings* List) override;
};

// The columns of the metadata component's table.
class TZColumnNamePropertyEditor : public TDatabaseNamesProperty {
 public:
  using TDatabaseNamesProperty::TDatabaseNamesProperty;

 protected:
  void GetNames(TStrings* List) override;
};

// The fields of the dataset itself (LinkedFields, SortedFields, SequenceField).
class TZDataFieldPropertyEditor : public TDatabaseNamesProperty {
 public:
  using TDatabaseNamesProperty::TDatabaseNamesProperty;

 protected:
  void GetNames(TStrings* List) override;
};

// The fields of the dataset's master source.
class TZMasterFieldPropertyEditor : public TDatabaseNamesProperty {
 public:
  using TDatabaseNamesProperty::TDatabaseNamesProperty;

 protected:
  void GetNames(TStrings* List) override;
};

class TZDatabasePropertyEditor : public TFileNamePropertyEditor {
 public:
  using TFileNamePropertyEditor::TFileNamePropertyEditor;
  TPropertyAttributes GetAttributes() override;
};
