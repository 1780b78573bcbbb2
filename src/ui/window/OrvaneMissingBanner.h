#pragma once

#include "ui/window/TopBanner.h"

// Shown while no installed Orvane application is found: without it no Dock app can be built.
class OrvaneMissingBanner : public TopBanner
{
    Q_OBJECT

public:
    explicit OrvaneMissingBanner(QWidget* parent = nullptr);
};
