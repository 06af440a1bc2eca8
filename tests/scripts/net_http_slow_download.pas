program NetHttpSlowDownload;
{ A download from the HTTP test server that lasts five of the client's
  time-outs completes while its data keeps arriving. }
var
  Http: THTTPSend;
begin
  Http := THTTPSend.Create;
  Http.Timeout := 300;
  Print(Http.HTTPMethod('GET', 'http://127.0.0.1:' + GetEnvironmentVariable('VELKO_TEST_HTTP_PORT') + '/slow/15'));
  Print(Http.ResultCode);
  Print(Http.Document.Size);
  Http.Free;
end.
