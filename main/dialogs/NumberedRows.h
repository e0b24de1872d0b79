#pragma once
// Controller of a numbered grid that follows a count edit: rows up to the count show the record's
// rows, rows beyond it are read-only and empty (their record values stay); the number cells carry
// the row colours; insert, delete and move work on the record through swap and clear, with the
// fixed refusal texts, and keep the count edit in step.
#include <functional>

#include <QObject>

class CEnterNum;
class CGridStd;

class NumberedRows : public QObject {
    Q_OBJECT
public:
    struct Config {
        CGridStd* grid = nullptr;
        CEnterNum* count = nullptr;     // the count edit (a CEnterSpin)
        int max = 0;                    // rows the record holds
        int firstRow = 1;               // grid row of record row 0 (rows above are headers)
        int numberCol = 0;              // column of the row numbers, -1 none
        int firstCol = 1;               // first data column
        int colCount = 0;               // data columns
        std::function<void(int gridRow, int i)> fill;   // record row i → grid row
        std::function<void(int gridRow, int i)> store;  // grid row → record row i
        std::function<void(int a, int b)> swap;         // record rows a and b change places
        std::function<void(int i)> clear;               // record row i emptied
        std::function<void()> changed;                  // after the rows changed (redraw a figure)
    };

    NumberedRows(Config config, QObject* parent);

    // The count edit's value bounded to 0 … max.
    int Count() const;
    // Grid rows from the record at the current count.
    void Refill();
    // The grid's rows in use into the record.
    void StoreAll();
    // Record row of the current cell (-1 without one); not clamped.
    int CurrentIndex() const;

    void Insert();
    void Delete();
    void MoveUp() { Move(-1); }
    void MoveDown() { Move(1); }

private:
    void Move(int delta);
    void SetCount(int n);
    void CountEdited();
    void Focus(int i);

    Config c;
    int shown = 0;      // rows filled from the record
    bool quiet = false; // the count is being set by the controller
};
