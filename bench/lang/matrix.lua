local n = 200
local a, b, c = {}, {}, {}
for i = 0, n - 1 do
  a[i], b[i], c[i] = {}, {}, {}
  for j = 0, n - 1 do
    a[i][j] = ((i * n + j) % 17) / 16
    b[i][j] = ((i + 2 * j) % 13) / 12
  end
end
for i = 0, n - 1 do
  for j = 0, n - 1 do
    local s = 0.0
    for k = 0, n - 1 do
      s = s + a[i][k] * b[k][j]
    end
    c[i][j] = s
  end
end
local s = 0.0
for i = 0, n - 1 do
  for j = 0, n - 1 do
    s = s + c[i][j]
  end
end
print(string.format("%.3f", s))
print(string.format("%.6f", c[17][123]))
