#pragma once
// The exchange files that hand a project to the report program: "Qd7Input.Dat" (the input records)
// and "Qd7Result.Dat" (the calculation results, ending with the rigid/flexible support verdict), CP932 text with CR LF line ends, C-locale numbers.
// Written from the global records as they are in memory; no window involved.
#include <filesystem>

constexpr const char* kInputExchangeName = "Qd7Input.Dat";
constexpr const char* kResultExchangeName = "Qd7Result.Dat";

// Writes both files into folder. False when a file could not be created or written completely;
// the caller tells the user ("Tempファイルの作成に失敗しました。") and stops the report.
bool WriteExchangeFiles(const std::filesystem::path& folder);

bool WriteInputExchange(const std::filesystem::path& path);
bool WriteResultExchange(const std::filesystem::path& path);
