-- wrk script: cycles through the kinds of text reception types into the patient search
-- (name prefixes of 1 to 6 letters, "first last", MRN, MRN number, phone prefix), limit 15.
local queries = {
  "a", "sa", "san", "sanj", "sanjay", "r", "ra", "rah", "rahul", "me", "meena",
  "kav", "kavita+sh", "rahul+sharma", "pooja+iyer", "dev+k", "priya", "zoya+khan",
  "vk-0", "vk-01234", "VK-054321", "54321", "987", "98", "9", "9123", "shar", "iyer",
  "patel", "reddy", "x", "nobody+here",
}
local i = 0
request = function()
  i = i % #queries + 1
  return wrk.format("GET", "/registration/search?q=" .. queries[i] .. "&limit=15")
end
