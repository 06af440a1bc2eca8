// The data grid's title sorting in a running application: LumoRun installs
// these two routines as the grid's process-wide sort hooks at start-up. They
// know the dataset classes scripts use (Firebird, multi-database, buffered and
// TxDbf); other datasets are left as they are and report no order.
#pragma once

#include <string>

class TDataSet;
class TxColumn;

// Orders DataSet by the column's field (its second-line field with BottomLine)
// and sets the column's mark for that line.
void SortDataSetByColumn(TDataSet* DataSet, TxColumn* Column, bool BottomLine);
// The plain name of the field DataSet is ordered by ('' for no known order).
void GetDataSetSortOrder(TDataSet* DataSet, std::string& FieldName, bool& Descending);
// Sets the data grid's hooks to the two routines above.
void InstallGridSortHooks();
