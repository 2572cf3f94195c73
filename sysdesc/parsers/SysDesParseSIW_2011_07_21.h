#pragma once

#include "SysDesParseSIW_2011_02_03a.h"

// Reports of library release "SIW 1.1.20110721": memory figures, the
// operating system and the motherboard are grouped under summary items, and
// each network interface is one item with its settings as children.
class SysDesParseSIW_2011_07_21 : public SysDesParseSIW_2011_02_03a {
public:
    explicit SysDesParseSIW_2011_07_21(Xml2Document& document);

    bool GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses) const override;

protected:
    void InitQueries() override;
};
