local total = 0
for round = 0, 100 * tonumber(arg[1]) - 1 do
    local words, cells = {}, {}
    for i = 0, 49 do words[#words + 1] = "word" .. (i + round) end
    for word in table.concat(words, " "):gmatch("[^ ]+") do
        cells[#cells + 1] = string.format("%-12s|%5d", word:upper(), #word)
    end
    total = total + #(table.concat(cells, "\n"):gsub("WORD", "item:"))
end
print(total)
