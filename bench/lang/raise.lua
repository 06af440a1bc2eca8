local depth = 1

local function fail(n, i)
  if n > 1 then
    fail(n - 1, i)
  else
    error("bad " .. i, 0)
  end
end

local total = 0
for i = 1, 200000 do
  local ok, e = pcall(fail, depth, i)
  if not ok then total = total + #e end
end
print(total)
