#pragma once
// Reads DXF files with Debian's python3-ezdxf (through /usr/bin/python3, which holds it): loads
// each file, runs its audit and reports what it found, so tests can check that a figure is a valid
// drawing whose texts decode.
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct EzdxfResult {
    bool loaded = false;
    std::string error;                       // why it did not load
    std::string version;                     // "AC1009"
    std::string encoding;                    // "cp932"
    std::string codepage;                    // $DWGCODEPAGE
    int auditErrors = -1;
    int auditFixes = -1;
    std::vector<std::string> auditMessages;
    int nonFinite = -1;                      // entities with a coordinate that is not finite
    std::vector<std::string> texts;          // TEXT entities, decoded, in file order
    std::map<std::string, int> entities;     // count by type
    std::map<std::string, int> byLayer;      // entity count by layer
    std::map<std::string, std::string> layerLinetype;
    std::map<std::string, std::array<double, 2>> header; // $EXTMIN, $EXTMAX, $LIMMIN, $LIMMAX
};

// One result per file, in order. One interpreter run for all of them.
std::vector<EzdxfResult> CheckWithEzdxf(const std::vector<std::filesystem::path>& files);
EzdxfResult CheckWithEzdxf(const std::filesystem::path& file);

// Runs a Python script that writes drawings with ezdxf into `folder` (sys.argv[1]), as other
// CAD programs write them. Empty when it ran; else what it printed.
std::string WriteWithEzdxf(const std::string& script, const std::filesystem::path& folder);

} // namespace testsupport
