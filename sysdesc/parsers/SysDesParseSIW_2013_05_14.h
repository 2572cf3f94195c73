#pragma once

#include "SysDesParseSIW_2013_01_03.h"

// Reports of library release "SIW 2013 v4.4.0514": the network interfaces
// moved to the page "Extended Network Information".
class SysDesParseSIW_2013_05_14 : public SysDesParseSIW_2013_01_03 {
public:
    explicit SysDesParseSIW_2013_05_14(Xml2Document& document);

protected:
    void InitQueries() override;
};
