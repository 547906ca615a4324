/*
 * Maps each control of ETB_CONTROLS to its enumerator's own name, which the form's widgets carry
 * as objectName.
 */
#include "session/Controls.h"

namespace etb {

QString ctlName(Ctl c) {
    switch (c) {
#define ETB_NAME(name)                                                                             \
    case Ctl::name:                                                                                \
        return QStringLiteral(#name);
        ETB_CONTROLS(ETB_NAME)
#undef ETB_NAME
    }
    // Reached only for a value outside the enumerators, giving an empty name.
    return {};
}

} // namespace etb
