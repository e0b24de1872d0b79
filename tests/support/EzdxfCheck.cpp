/*
 * Runs Python scripts against the ezdxf library and turns what they print into C++ results. To
 * check files, one fixed script prints a line per fact, each a key, a space and a value, and the
 * parser files every line under the drawing announced last. To write drawings, the caller's script
 * runs the same way and only its success or its output matters. Both go through a temporary script
 * file and a pipe that carries the two output streams together.
 */
#include "tests/support/EzdxfCheck.h"

#include "tests/support/FileHelpers.h"
#include "tests/support/ProgramOutput.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace testsupport {

namespace {

// The keys printed here must match those the parser in CheckWithEzdxf compares. Error and audit
// messages have their newlines replaced because the parser takes one line as one fact.
const char* const kScript = R"PY(
import sys, math, ezdxf
for index, name in enumerate(sys.argv[1:]):
    print("file", index)
    try:
        doc = ezdxf.readfile(name)
    except Exception as e:
        print("error", repr(e).replace("\n", " "))
        continue
    print("loaded")
    print("version", doc.dxfversion)
    print("encoding", doc.encoding)
    print("codepage", doc.header.get("$DWGCODEPAGE", ""))
    audit = doc.audit()
    print("audit_errors", len(audit.errors))
    for e in audit.errors:
        print("audit_message", str(e.message).replace("\n", " "))
    print("audit_fixes", len(audit.fixes))
    nonfinite = 0
    for e in doc.modelspace():
        kind = e.dxftype()
        print("entity", kind, e.dxf.layer)
        values = []
        for key in ("start", "end", "center", "insert", "align_point"):
            if e.dxf.hasattr(key):
                values += list(e.dxf.get(key))
        for key in ("radius", "height", "start_angle", "end_angle", "rotation"):
            if e.dxf.hasattr(key):
                values.append(e.dxf.get(key))
        if kind == "POLYLINE":
            for v in e.vertices:
                values += list(v.dxf.location)
        if kind == "TEXT":
            print("text", e.dxf.text)
        if any(not math.isfinite(v) for v in values):
            nonfinite += 1
    print("nonfinite", nonfinite)
    for key in ("$EXTMIN", "$EXTMAX", "$LIMMIN", "$LIMMAX"):
        v = doc.header.get(key)
        if v is not None:
            print("header", key, repr(float(v[0])), repr(float(v[1])))
    for layer in doc.layers:
        print("layer", layer.dxf.name, layer.dxf.linetype)
)PY";

struct PythonRun {
    bool started = false;
    bool ran = false; // exited with 0
    std::string output; // both streams; why it did not start
};

// Runs Debian's interpreter on `script` with `args`.
PythonRun RunPython(const std::string& script, const std::vector<std::filesystem::path>& args)
{
    // Must outlive the interpreter, which reads the script from here; pclose below waits for it
    // before this goes.
    TempFolder folder("kd4ezdxf-");
    const auto file = folder.File("script.py");
    WriteFile(file, script);
    // Python would otherwise choose the pipe's encoding by the locale, and decoded drawing texts
    // could fail to print.
    std::string command = "PYTHONIOENCODING=utf-8 /usr/bin/python3 " + ShellQuoted(file.string());
    for (const auto& a : args)
        command += " " + ShellQuoted(a.string());
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    // Only a shell that cannot be started ends here. A missing interpreter is reported by the
    // shell itself, as output and a status other than 0.
    if (!pipe)
        return {false, false, "cannot start /usr/bin/python3"};
    PythonRun run{true, false, {}};
    char buf[4096];
    // Read to the end before pclose: a child with more output than the pipe holds would otherwise
    // block or be cut off.
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe))
        run.output.append(buf, n);
    run.ran = pclose(pipe) == 0;
    return run;
}

// Parses whatever the locale, as Python prints a point for decimals. Text that is no number gives
// 0.
double Number(const std::string& s)
{
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

} // namespace

// Results are sized first and filled by index, so each file has an entry even when the script
// stops early.
std::vector<EzdxfResult> CheckWithEzdxf(const std::vector<std::filesystem::path>& files)
{
    std::vector<EzdxfResult> results(files.size());
    if (files.empty())
        return results;
    const auto [started, ran, output] = RunPython(kScript, files);
    if (!started) {
        for (auto& r : results)
            r.error = output;
        return results;
    }

    std::istringstream lines(output);
    std::string line;
    EzdxfResult* r = nullptr;
    std::string stray;
    while (std::getline(lines, line)) {
        const auto space = line.find(' ');
        const std::string key = line.substr(0, space);
        // "header $EXTMIN 0.0 1.5" gives the key "header" and the rest "$EXTMIN 0.0 1.5"; a line
        // without a space, as "loaded", is all key.
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        std::istringstream words(rest);
        if (key == "file") {
            const std::size_t i = static_cast<std::size_t>(Number(rest));
            r = i < results.size() ? &results[i] : nullptr;
            continue;
        }
        if (!r) {
            // Output that precedes any file line, such as the traceback when ezdxf cannot be
            // imported.
            stray += line + "\n";
            continue;
        }
        if (key == "loaded") {
            r->loaded = true;
        } else if (key == "error") {
            // The script skips to the next file after this, so the counts stay at -1, distinct
            // from an audit that found 0.
            r->error = rest;
        } else if (key == "version") {
            r->version = rest;
        } else if (key == "encoding") {
            r->encoding = rest;
        } else if (key == "codepage") {
            r->codepage = rest;
        } else if (key == "audit_errors") {
            r->auditErrors = static_cast<int>(Number(rest));
        } else if (key == "audit_message") {
            r->auditMessages.push_back(rest);
        } else if (key == "audit_fixes") {
            r->auditFixes = static_cast<int>(Number(rest));
        } else if (key == "entity") {
            std::string kind, layer;
            words >> kind >> layer;
            ++r->entities[kind];
            ++r->byLayer[layer];
        } else if (key == "text") {
            r->texts.push_back(rest);
        } else if (key == "nonfinite") {
            r->nonFinite = static_cast<int>(Number(rest));
        } else if (key == "header") {
            std::string name, x, y;
            words >> name >> x >> y;
            r->header[name] = {Number(x), Number(y)};
        } else if (key == "layer") {
            std::string name, type;
            words >> name >> type;
            r->layerLinetype[name] = type;
        } else {
            // Anything else in the merged output is kept, so error can hold text though loaded is
            // true.
            r->error += line + "\n";
        }
    }
    for (auto& res : results) {
        // A file that was neither loaded nor refused still gets a reason, so a failed run is not
        // silent.
        if (!res.loaded && res.error.empty())
            res.error = stray.empty() ? "no answer from ezdxf" : stray;
    }
    return results;
}

EzdxfResult CheckWithEzdxf(const std::filesystem::path& file) { return CheckWithEzdxf(std::vector{file}).front(); }

std::string WriteWithEzdxf(const std::string& script, const std::filesystem::path& folder)
{
    // The imports take the first line, so line numbers in a traceback are one higher than in the
    // caller's script.
    const auto [started, ran, output] = RunPython("import sys, os, ezdxf\n" + script, {folder});
    // Empty means success, so a failure that printed nothing needs a text of its own.
    return ran ? std::string() : output.empty() ? "python3 failed" : output;
}

} // namespace testsupport
