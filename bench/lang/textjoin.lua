local words = {}
for i = 0, 999 do words[i] = "w" .. (i * 7919 % 1000) end
local parts, n = {}, 0
for j = 1, 300 do
  for i = 0, 999 do
    parts[n + 1] = words[i]
    parts[n + 2] = " "
    n = n + 2
  end
end
local t = table.concat(parts)
print(#t)
print(t:sub(1, 24))
-- Lua's texts do not grow in place: the pieces and the length are kept apart.
parts, n = {}, 0
local length = 0
while length < 2000000 do
  local piece = words[length % 1000] .. ","
  n = n + 1
  parts[n] = piece
  length = length + #piece
end
local u = table.concat(parts)
print(#u)
print(u:sub(-16))
