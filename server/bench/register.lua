-- wrk script: registers a patient per request (POST /registration/patients), names varied.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
local i = 0
request = function()
  i = i + 1
  local body = string.format(
    '{"first_name":"Bench%d","last_name":"Patient","gender":"Other","phone":"98%08d"}', i, i % 100000000)
  return wrk.format(nil, nil, nil, body)
end
