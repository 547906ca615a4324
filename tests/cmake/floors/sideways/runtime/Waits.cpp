#include "dialog/Dialogs.h"
