local Fighter = {}
Fighter.__index = Fighter

function Fighter.new(strength) return setmetatable({ health = 100, strength = strength }, Fighter) end
function Fighter:query_strength() return self.strength end
function Fighter:query_health() return self.health end

function Fighter:hurt(damage)
    self.health = self.health - damage
    if self.health <= 0 then self.health = 100 end
end

local fighters, total = {}, 0
for i = 0, 999 do fighters[i + 1] = Fighter.new(i % 7 + 1) end
for round = 1, 50 * tonumber(arg[1]) do
    local attacker = fighters[#fighters]
    for _, fighter in ipairs(fighters) do
        fighter:hurt(attacker:query_strength())
        total = total + fighter:query_health()
        attacker = fighter
    end
end
print(total)
