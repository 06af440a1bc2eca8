-- Lua strings are immutable: a Lua programmer builds a long text in a table and joins it once.
local parts = {}
for i = 1, 100000 do
  parts[i] = 'x'
end
local s = table.concat(parts)
print(#s)
