program SoundRoutines;
{ The sound routines without a sound device: loading, the players' controls
  on indexes that name no player, and the errors raised before anything plays. }
procedure PlayOrReport(Index: Integer; Path: string);
begin
  try
    uos_Play(Index, Path);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
end;

begin
  Print(uos_LoadLib);
  Print(uos_GetVersion);
  uos_Pause(5);
  uos_RePlay(5);
  uos_Stop(5);
  uos_Stop(-1);
  PlayOrReport(0, 'HTTP:/no/such/tone.wav');
  PlayOrReport(0, 'https:/no/such/tone.mp3');
  PlayOrReport(-1, 'tone.wav');
  PlayOrReport(1024, 'tone.wav');
  uos_unloadlib;
  PlayOrReport(0, 'tone.wav');
  uos_unloadlib;
end.
