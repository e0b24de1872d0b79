#pragma once
// The cross-section of one block of the culvert axis drawn to scale with its dimensions in mm; a
// list picks the block and another the stiffness or the self-weight section. Shows only.
#include <QPainter>

#include "main/dialogs/rules/SectionShape.h"
#include "main/toolkit/controls/CDlgSts.h"

class FigureArea;
class QComboBox;

// Draws a section figure into `area` of the frame `frame`: scaled to fit, centred, outlines in the
// painter's pen and blue dimension lines in the margins right of and below the figure; a text
// longer than its dimension stands beside it, clear of every line and whole in the frame.
void PaintSectionFigure(QPainter& p, const QRect& frame, const shape::Figure& f, int fontPixels);

class CDlg_Keijyo_Tate_Danmen : public CDlgSts {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 166;
    enum : int { IDC_FRAME = 1032, IDC_BLOCK_LIST = 1029, IDC_PAGE_LIST = 1073 };

    explicit CDlg_Keijyo_Tate_Danmen(QWidget* parent = nullptr);

    int m_span = 0;
    int m_block = 0;
    int m_page = 0; // 0 the stiffness section, 3 the self-weight section
    KeijyoTateData m_axis{};

    // The figure the frame shows for the current choice.
    shape::Figure CurrentFigure() const;
    QComboBox* BlockList() const { return m_blocks; }
    QComboBox* PageList() const { return m_pages; }

protected:
    bool OnInitDialog() override;

private:
    void BlockChosen(int entry);
    void PageChosen(int item);

    FigureArea* m_frame;
    QComboBox* m_blocks;
    QComboBox* m_pages;
};
