#pragma once

#include <filesystem>

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::assistant {

// The desk's assistant services. Prescription suggestions come from the facility's treatment
// protocols in the database; dictation is transcribed offline by the speech recogniser. GET
// /ai/health says which of the two this server offers (`suggest`, `transcribe`; `available` when
// either is), and POST /ai/transcribe answers 503 while no recogniser is installed.
Module make_assistant_module(db::Database& database, const std::filesystem::path& speech_model_dir);

}  // namespace velkor::assistant
