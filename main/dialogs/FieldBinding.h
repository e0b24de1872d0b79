#pragma once
// The widget side of a NumField table: one call builds a field's row (label, edit, multiplier and
// unit captions), one loads all fields from the record, one stores them back. Load and store read
// the same table, so they cannot drift.
#include <span>

#include <QString>

#include "main/dialogs/rules/NumField.h"
#include "main/toolkit/controls/CEnterNum.h"

class QGridLayout;
class QLabel;

namespace binding {

// The numeric edit of id in dlg (null when there is none or it is no CEnterNum).
CEnterNum* NumEdit(const QWidget* dlg, int id);
// A caption label carrying id (empty text until the fields are loaded).
QLabel* Caption(QWidget* parent, int id);
// Sets the caption of id to the text of the unit system (nothing for id 0 or an unset text).
void SetCaption(const QWidget* dlg, int id, const UnitText& text, bool unitSI);
// A numeric edit carrying id, sized to its format.
CEnterNum* NewNumEdit(QWidget* parent, int id, const char* format);
// Puts label, edit, multiplier and unit into columns col … col + 3 of row; returns the edit.
CEnterNum* AddRow(QGridLayout* grid, int row, int col, const QString& label, int id, int powerId, int unitId);
// Sizes a numeric edit to the width of its format ("%6.3lf": six characters) plus a margin.
void FitWidth(CEnterNum* edit, const char* format);

} // namespace binding

// Adds the row of field f to a grid layout (labels from the dialog's own text).
template <class Rec>
CEnterNum* AddFieldRow(QGridLayout* grid, int row, const QString& label, const NumField<Rec>& f, int col = 0)
{
    CEnterNum* e = binding::AddRow(grid, row, col, label, f.id, f.powerId, f.unitId);
    binding::FitWidth(e, f.format);
    return e;
}

// Record → controls: every edit set up with its shown value, format, range and help; captions of
// the unit system. Delete empties a field.
template <class Rec>
void LoadFields(const QWidget* dlg, std::span<const NumField<Rec>> fields, const Rec& rec, bool unitSI)
{
    for (const NumField<Rec>& f : fields) {
        if (CEnterNum* e = binding::NumEdit(dlg, f.id)) {
            const QString label = QString::fromUtf8(f.label);
            if (f.IsInt())
                e->SetUpInt(int(f.Get(rec, unitSI)), f.format, int(f.min), int(f.max), label, nullptr, true);
            else
                e->SetUpDouble(f.Get(rec, unitSI), f.format, f.min, f.max, label, nullptr, true);
        }
        binding::SetCaption(dlg, f.unitId, f.unit, unitSI);
        binding::SetCaption(dlg, f.powerId, f.powerText, unitSI);
    }
}

// Controls → record, each text scaled back by its field's power. A field that still shows the
// record's value as it was given leaves the value as it is (its digits beyond those shown kept).
template <class Rec>
void StoreFields(const QWidget* dlg, std::span<const NumField<Rec>> fields, Rec& rec, bool unitSI)
{
    for (const NumField<Rec>& f : fields)
        if (CEnterNum* e = binding::NumEdit(dlg, f.id)) {
            const std::optional<double> given = e->GivenValue();
            if (given && *given == f.Get(rec, unitSI))
                continue;
            f.Set(rec, e->text().toStdString(), unitSI);
        }
}
