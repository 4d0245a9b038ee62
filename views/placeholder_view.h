// Stands in a pane whose view class is not built yet: its name on row 0.
#pragma once

#include <string>

#include "views/machine_view.h"

class CPlaceholderView : public CMachineView {
    Q_OBJECT
public:
    CPlaceholderView(COrvelDoc& doc, QWidget* parent, std::string name)
        : CMachineView(doc, parent, Kind::Fixed), m_name(std::move(name)) {}

protected:
    void Draw(CTextPainter& painter) override;

private:
    std::string m_name;
};
