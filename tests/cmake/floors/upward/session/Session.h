#pragma once
#include "login/LoginFlow.h"
