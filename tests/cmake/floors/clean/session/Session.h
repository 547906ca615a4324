#pragma once
#include "browser/SiteDriver.h"
#include "session/Other.h"
