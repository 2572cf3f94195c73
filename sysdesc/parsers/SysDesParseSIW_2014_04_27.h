#pragma once

#include "SysDesParseSIW_2014_01_30.h"

// Reports of library release "SIW 2014 v4.8.0427": the processor page is
// titled "CPU". The processor counts are still read from the summary of the
// page "CPU Info", as parsers of this release always have.
class SysDesParseSIW_2014_04_27 : public SysDesParseSIW_2014_01_30 {
public:
    explicit SysDesParseSIW_2014_04_27(Xml2Document& document);

protected:
    void InitQueries() override;
};
