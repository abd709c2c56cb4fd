// Hardware interrupts and processor faults.
#pragma once

// Runs with interrupts off, on a stack and a floating-point state of its own. It must end the
// interrupt with one of the two calls below, and may neither allocate nor call DOS.
using IrqHandler = void (*)();

// Also opens the line at the interrupt controller. False when the host declines.
bool HookIrq(int irq, IrqHandler handler);

// Puts the vector and the line back as they were. Harmless when the IRQ is not hooked.
void UnhookIrq(int irq);

void AcknowledgeIrq(int irq);
void PassIrqOn(int irq); // to the handler that was there before

// Ends the interrupts still in service and puts back every vector and line that is hooked.
void ReleaseIrqs();

// From now on every fault goes to FatalError, with a line that names it.
void CatchFaults();
