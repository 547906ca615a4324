#pragma once
#include "runtime/Waits.h"
#include "session/Session.h"
