// The viewer's DXF reader: any file read, measured and painted; a figure that reads is finite.
#include "fuzz/HostileInputs.h"
#include "fuzz/ViewerFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Comes before anything is loaded or painted, since Qt needs its GUI application for fonts and
    // painting.
    fuzz::EnsureGui();
    const auto figure = render::DxfFigure::Load(fuzz::ScratchFile(fuzz::AsText(data, size), "f.dxf"));
    fuzz::PaintFigure(*figure);
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    const std::filesystem::path file = fuzz::ScratchFile("", "seed.dxf");
    sample::WriteFigure(file, 160, 100, "横断図");
    // A handmade drawing for cases the sample figure may not reach. Block B inserts itself at half
    // scale turned by 30 degrees, so expanding it has no natural end; the arc ends at angle 1e15;
    // the closed polyline has a bulge of 0.5 on its first vertex.
    const std::string blocks =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n"
        "0\nLINE\n8\n0\n62\n1\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n"
        "0\nARC\n8\n0\n10\n5\n20\n5\n30\n0\n40\n3\n50\n30\n51\n1e15\n"
        "0\nINSERT\n8\n0\n2\nB\n10\n1\n20\n0\n30\n0\n41\n0.5\n42\n0.5\n50\n30\n"
        "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n30\n0\n"
        "0\nMTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n2.5\n71\n5\n1\nab\\Pcd\n"
        "0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n42\n0.5\n0\nVERTEX\n8\n0\n10\n5\n20\n5\n0\nSEQEND\n"
        "0\nENDSEC\n0\nEOF\n";
    // The sample figure is written to disk first and read back here, so this seed has the bytes of
    // a real file.
    std::vector<std::string> seeds{fuzz::ReadAll(file), blocks};
    // Figures drawn otherwise than they say unless read with care.
    for (auto& [name, dxf] : hostile::MisreadFigures())
        seeds.push_back(std::move(dxf));
    return seeds;
}

std::vector<std::string> FuzzLargeSeeds()
{
    // The large figures are kept apart from the ordinary seeds above.
    std::vector<std::string> seeds = hostile::Figures();
    seeds.push_back(hostile::FlatFigureOfManyPoints());
    return seeds;
}
