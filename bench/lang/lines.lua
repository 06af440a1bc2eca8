local start = os.time({year = 2024, month = 1, day = 1, hour = 0, min = 0, sec = 0})
local lines = {}
for i = 1, 200000 do
  lines[i] = string.format("%d;%.2f;%s\n", i, i / 7, os.date("%Y-%m-%d %H:%M:%S", start + i * 60))
end
local f = assert(io.open(os.getenv("BENCH_LANG_OUT"), "w"))
f:write(table.concat(lines))
f:close()
print(#lines)
print((lines[#lines]:gsub("\n", "")))
