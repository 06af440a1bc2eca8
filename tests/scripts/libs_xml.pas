program LibsXml;
{ The XML binding over a Cyrillic document written to a temporary file: node
  lists, node types, names, attributes, text in 16-bit units, writing one node,
  namespaces, and errors that leave the variables as they were. }
var
  Path, S: string;
  L: TStringList;
  Doc, Other: TXMLDocument;
  Root, E: TDOMElement;
  N: TDOMNode;
  T: TDOMText;
  List: TDOMNodeList;
  Stream: TStringStream;
begin
  Path := '/tmp/velko xml ' + CreateStrGUID + '.xml';
  L := TStringList.Create;
  L.Text := '<?xml version="1.0" encoding="UTF-8"?>' + #10 +
    '<каталог версия="2">' + #10 +
    '  <книга код="к1" язык="ru">Война и мир</книга>' + #10 +
    '  <книга код="к2">Анна Каренина</книга>' + #10 +
    '  <!-- примечание -->' + #10 +
    '  <?обработка данные?>' + #10 +
    '  <![CDATA[<сырой> текст]]>' + #10 +
    '</каталог>';
  L.SaveToFile(Path);
  L.Free;

  ReadXMLFile(Doc, Path);
  Root := Doc.DocumentElement;
  Print(Root.NodeName);
  Print(Root.TagName);
  List := Root.ChildNodes;
  Print(List.Count);
  Print(List.Count = List.Length);
  Print(List.Item[0] = Root.FirstChild);
  Print(Root.GetChildNodes = List);
  N := Root.FirstChild;
  while N <> nil do
  begin
    Print(IntToStr(N.NodeType) + ' ' + N.NodeName + ' [' + N.NodeValue + ']');
    N := N.NextSibling;
  end;
  Print(Doc.NodeType);
  Print(Root.Attributes.Item[0].NodeType);

  E := Root.FindElement('книга');
  Print(TDOMNode(E) = Root.FindNode('книга'));
  Print(Root.FindNode('нет') = nil);
  Print(E.AttribStrings['код'] = E.GetAttribute('код'));
  E.AttribStrings['код'] := 'новый';
  Print(E.GetAttribute('код'));
  E.SetAttribute('цена', '100');
  Print(E.AttribStrings['цена']);
  Print(E.Attributes.Length);
  Print(E.hasAttribute('язык'));

  T := TDOMText(E.FirstChild);
  T.NodeValue := 'Идиот';
  Print(T.NodeValue);
  Print(E.TextContent);
  T.Data := 'текст';
  Print(T.Length);
  T.Data := '😀';
  Print(T.Length);
  T.Data := 'Преступление';
  Print(T.SubstringData(0, 5));

  Stream := TStringStream.Create('');
  WriteXMLElementStram(E, Stream);
  Print(Stream.DataString);
  Stream.Free;

  Print(Doc.IndexOfNS('urn:книги'));
  Print(Doc.IndexOfNS('urn:книги', True));
  Print(Doc.IndexOfNS('urn:книги'));
  Print(Doc.IndexOfNS(''));
  E := Doc.CreateElementNS('urn:книги', 'к:запись');
  Root.AppendChild(E);
  Print(E.LocalName + ' ' + E.Prefix + ' ' + E.NamespaceURI);
  Print(nfLevel2 in E.Flags);
  Print(nfFirstChild in Root.FirstChild.Flags);
  Print(Doc.GetElementsByTagName('книга').Count);

  WriteXMLFile(Doc, Path);
  Doc.Free;
  ReadXMLFile(Doc, Path);
  Stream := TStringStream.Create('');
  WriteXMLInStream(Doc, Stream);
  Print(Stream.DataString);
  Stream.Free;

  { A malformed document: the error names the place; Doc stays the same. }
  Other := Doc;
  Stream := TStringStream.Create('<a><b></a>');
  try
    ReadXMLFromStream(Doc, Stream);
  except
    on Ex1: Exception do Print(Ex1.ClassName + ': ' + Ex1.Message);
  end;
  Print(Doc = Other);
  Stream.Free;
  { An entity naming a local file is not read. }
  Stream := TStringStream.Create('<!DOCTYPE r [<!ENTITY x SYSTEM "/etc/passwd">]><r>&x;</r>');
  try
    ReadXMLFromStreamURI(Doc, Stream, 'urn:test');
    Print('[' + Doc.DocumentElement.TextContent + '] ' + Doc.documentURI);
    Doc.Free;
  except
    on Ex2: Exception do Print(Ex2.ClassName + ': ' + Ex2.Message);
  end;
  Stream.Free;
  try
    Root := Other.CreateElement('1плохое');
  except
    on Ex3: Exception do Print(Ex3.ClassName + ': ' + Ex3.Message);
  end;
  Other.Free;
  DeleteFile(Path);
  Doc := TXMLDocument.Create;
  Doc.AppendChild(Doc.CreateElement('пусто'));
  Doc.Free;
  Doc.Free;
end.
