/*
 * Declares constant texts of words, among them reserved words, types, functions and exceptions of
 * several SQL dialects, as plain character pointers. Both the characters and the pointers are
 * const, so a list can be neither edited nor pointed elsewhere at run time. Including the header
 * copies no text. The source that defines a list must see its declaration here or write extern
 * itself, because a const at namespace scope otherwise has internal linkage and users fail to
 * link.
 */
#pragma once

// Word lists of the SQL highlighter, one comma-separated text per dialect and kind.
extern const char* const kStandardReserved;
extern const char* const kInterbase6Reserved;
extern const char* const kMSSQL7Reserved;
extern const char* const kMSSQL7Types;
extern const char* const kMSSQL7Functions;
extern const char* const kMySQLReserved;
extern const char* const kMySQLTypes;
extern const char* const kMySQLFunctions;
extern const char* const kOracleReserved;
extern const char* const kOracleTypes;
extern const char* const kOracleExceptions;
extern const char* const kOracleFunctions;
extern const char* const kOracleCommentWords;
extern const char* const kOracleDefaultPackages;
extern const char* const kOraclePLSQL;
extern const char* const kOracleSQLPlus;
extern const char* const kSybaseReserved;
extern const char* const kIngresTypes;
extern const char* const kIngresReserved;
extern const char* const kIngresFunctions;
extern const char* const kMSSQL2KReserved;
extern const char* const kMSSQL2KTypes;
extern const char* const kMSSQL2KFunctions;
extern const char* const kPostgresReserved;
extern const char* const kPostgresTypes;
extern const char* const kPostgresFunctions;
extern const char* const kPostgresExceptions;
extern const char* const kInterbase6Types;
extern const char* const kInterbase6Functions;
extern const char* const kFirebirdReserved;
extern const char* const kSQLiteTypes;
extern const char* const kSQLiteFunctions;
extern const char* const kSQLiteReserved;
