local f = assert(io.open(os.getenv("BENCH_LANG_TEXT"), "rb"))
local s = f:read("a")
f:close()
local words = {}
local total = 0
local w = ""
for i = 1, #s do
  local c = s:sub(i, i)
  if c == " " or c == "," or c == "." or c == "\n" then
    if w ~= "" then
      total = total + 1
      -- the first position whose word is not below w
      local lo, hi = 1, #words + 1
      while lo < hi do
        local mid = (lo + hi) // 2
        if words[mid] < w then lo = mid + 1 else hi = mid end
      end
      if words[lo] ~= w then table.insert(words, lo, w) end
      w = ""
    end
  else
    w = w .. c
  end
end
print(total)
print(#words)
print(words[1] .. " " .. words[#words])
