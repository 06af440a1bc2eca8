program LibsXmlReadOnly;
{ A property the XML binding registers without a setter cannot be assigned. }
var
  Doc: TXMLDocument;
begin
  Doc := TXMLDocument.Create;
  Doc.DocumentElement.TagName := 'x';
  Doc.ChildNodes.Count := 1;
end.
