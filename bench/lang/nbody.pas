program NBody;
const
  SolarMass = 39.47841760435743;
  DaysPerYear = 365.24;
  Steps = 100000;
var
  { One row per body: x, y, z, vx, vy, vz, mass. }
  B: array[0..4, 0..6] of Double;

procedure SetBody(I: Integer; X, Y, Z, Vx, Vy, Vz, M: Double);
begin
  B[I, 0] := X;
  B[I, 1] := Y;
  B[I, 2] := Z;
  B[I, 3] := Vx * DaysPerYear;
  B[I, 4] := Vy * DaysPerYear;
  B[I, 5] := Vz * DaysPerYear;
  B[I, 6] := M * SolarMass;
end;

function Energy: Double;
var
  I, J: Integer;
  E, Dx, Dy, Dz: Double;
begin
  E := 0;
  for I := 0 to 4 do
  begin
    E := E + 0.5 * B[I, 6] * (B[I, 3] * B[I, 3] + B[I, 4] * B[I, 4] + B[I, 5] * B[I, 5]);
    for J := I + 1 to 4 do
    begin
      Dx := B[I, 0] - B[J, 0];
      Dy := B[I, 1] - B[J, 1];
      Dz := B[I, 2] - B[J, 2];
      E := E - B[I, 6] * B[J, 6] / Sqrt(Dx * Dx + Dy * Dy + Dz * Dz);
    end;
  end;
  Result := E;
end;

var
  I, J, K: Integer;
  Px, Py, Pz, Dx, Dy, Dz, D2, Mag: Double;
begin
  SetBody(0, 0, 0, 0, 0, 0, 0, 1);
  SetBody(1, 4.84143144246472090e+00, -1.16032004402742839e+00, -1.03622044471123109e-01,
    1.66007664274403694e-03, 7.69901118419740425e-03, -6.90460016972063023e-05, 9.54791938424326609e-04);
  SetBody(2, 8.34336671824457987e+00, 4.12479856412430479e+00, -4.03523417114321381e-01,
    -2.76742510726862411e-03, 4.99852801234917238e-03, 2.30417297573763929e-05, 2.85885980666130812e-04);
  SetBody(3, 1.28943695621391310e+01, -1.51111514016986312e+01, -2.23307578892655734e-01,
    2.96460137564761618e-03, 2.37847173959480950e-03, -2.96589568540237556e-05, 4.36624404335156298e-05);
  SetBody(4, 1.53796971148509165e+01, -2.59193146099879641e+01, 1.79258772950371181e-01,
    2.68067772490389322e-03, 1.62824170038242295e-03, -9.51592254519715870e-05, 5.15138902046611451e-05);
  Px := 0;
  Py := 0;
  Pz := 0;
  for I := 0 to 4 do
  begin
    Px := Px + B[I, 3] * B[I, 6];
    Py := Py + B[I, 4] * B[I, 6];
    Pz := Pz + B[I, 5] * B[I, 6];
  end;
  B[0, 3] := -Px / SolarMass;
  B[0, 4] := -Py / SolarMass;
  B[0, 5] := -Pz / SolarMass;
  Print(FormatFloat('0.000000000', Energy));
  for K := 1 to Steps do
  begin
    for I := 0 to 4 do
      for J := I + 1 to 4 do
      begin
        Dx := B[I, 0] - B[J, 0];
        Dy := B[I, 1] - B[J, 1];
        Dz := B[I, 2] - B[J, 2];
        D2 := Dx * Dx + Dy * Dy + Dz * Dz;
        Mag := 0.01 / (D2 * Sqrt(D2));
        B[I, 3] := B[I, 3] - Dx * B[J, 6] * Mag;
        B[I, 4] := B[I, 4] - Dy * B[J, 6] * Mag;
        B[I, 5] := B[I, 5] - Dz * B[J, 6] * Mag;
        B[J, 3] := B[J, 3] + Dx * B[I, 6] * Mag;
        B[J, 4] := B[J, 4] + Dy * B[I, 6] * Mag;
        B[J, 5] := B[J, 5] + Dz * B[I, 6] * Mag;
      end;
    for I := 0 to 4 do
    begin
      B[I, 0] := B[I, 0] + 0.01 * B[I, 3];
      B[I, 1] := B[I, 1] + 0.01 * B[I, 4];
      B[I, 2] := B[I, 2] + 0.01 * B[I, 5];
    end;
  end;
  Print(FormatFloat('0.000000000', Energy));
end.
