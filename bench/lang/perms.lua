local count, rising, last = 0, 0, ""

local function permute(prefix, rest)
  if rest == "" then
    count = count + 1
    if prefix:sub(1, 1) < prefix:sub(9, 9) then rising = rising + 1 end
    last = prefix
  else
    for i = 1, #rest do
      permute(prefix .. rest:sub(i, i), rest:sub(1, i - 1) .. rest:sub(i + 1))
    end
  end
end

permute("", "abcdefghi")
print(count)
print(rising)
print(last)
