#pragma optimize
