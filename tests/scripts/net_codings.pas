program NetCodings;
{ The coding routines of the network binding: URL elements and whole URLs,
  Base64, and character sets named by their constants. }
var
  S: string;
begin
  Print(EncodeURLElement('a b&c=d/e'));
  Print(EncodeURL('http://h/a b?x=1&y=2'));
  Print(DecodeURL('a%20b%26c'));
  Print(EncodeBase64('Velko'));
  Print(DecodeBase64('VmVsa28='));
  S := CharsetConversion(CharsetConversion('АБ', UTF_8, CP1251), CP1251, KOI8_R);
  Print(EncodeURLElement(S));
  Print(CharsetConversion(S, KOI8_R, UTF_8));
  Print(CharsetConversion(CharsetConversion('Привет', UTF_8, CP866), CP866, UTF_8));
  Print(Length(CharsetConversion('Ж', UTF_8, UTF_16LE)));
end.
