# The records of a dBase table as dbfread reads them: one line per live
# record, the values joined with "|" ("" for null, trailing blanks cut, line
# feeds written as \n), the text decoded with the codec given.
import sys

import dbfread

for record in dbfread.DBF(sys.argv[1], encoding=sys.argv[2], char_decode_errors='strict'):
    print('|'.join('' if v is None else str(v).rstrip(' ').replace('\n', '\\n') for v in record.values()))
