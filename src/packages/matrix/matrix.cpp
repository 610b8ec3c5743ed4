// 4 by 4 matrices: arrays of 16 floats, row after row. A point is a row that stands to the left of
// the matrix, so the translation is in the last row.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "efuns/efunctions.h"
#include "values/array.h"

namespace varlo {
namespace {

// Arrays may be longer than this. The items after the sixteenth are neither read nor changed.
constexpr int MATRIX_SIZE = 16;
// Pi / 180: 90 degrees become about 1.5708.
constexpr double RADIANS_PER_DEGREE = 0.01745329252;

using matrix_t = std::array<std::array<float, 4>, 4>;
constexpr matrix_t identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// The values serve as row and column numbers of a matrix.
enum Axis { X, Y, Z };

struct vector_t {
    float x, y, z;
};

// Copies the array after checking it: item 6 goes to row 1, column 2. The items must be floats, so
// an integer is refused as well. The opcode only tells bad_arg() which efun to name.
matrix_t load_matrix(const array_t* array, int opcode) {
    if (array->size < MATRIX_SIZE) bad_arg(1, opcode);
    matrix_t matrix;
    for (int i = 0; i < MATRIX_SIZE; ++i) {
        if (array->item[i].type != T_REAL) bad_arg(1, opcode);
        matrix[i / 4][i % 4] = array->item[i].u.real;
    }
    return matrix;
}

void store_matrix(array_t* array, const matrix_t& matrix) {
    // The old items are overwritten without being released. That is right for floats, which
    // load_matrix() has made sure of, and for the new array of f_id_matrix().
    for (int i = 0; i < MATRIX_SIZE; ++i) array->item[i] = real_cell(matrix[i / 4][i % 4]);
}

matrix_t product(const matrix_t& a, const matrix_t& b) {
    // The sums are built up with +=, so the result has to start at zero.
    matrix_t result{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) result[i][j] += a[i][k] * b[k][j];
        }
    }
    return result;
}

// Multiplies the first argument in place, and leaves it as the result.
void transform(std::span<svalue_t> args, const matrix_t& factor, int opcode) {
    // Points are rows, so the factor on the right acts after everything that the matrix did
    // already. The product is complete before the array is written to, and a bad item raises its
    // error while the array is still unchanged.
    store_matrix(args[0].u.arr, product(load_matrix(args[0].u.arr, opcode), factor));
    pop_down_to(args.data());
}

vector_t vector_argument(std::span<const svalue_t> args) {
    return {args[1].u.real, args[2].u.real, args[3].u.real};
}

// Turns one axis towards another.
void rotate(Axis from, Axis towards, int opcode) {
    const auto args = efun_arguments();
    const double angle = args[1].u.real * RADIANS_PER_DEGREE;
    matrix_t rotation = identity;
    // A point on the from axis moves towards the other one: with Y towards Z and 90 degrees, (0,
    // 1, 0) becomes (0, 0, 1), up to rounding. Swapping the axes reverses the turn.
    rotation[from][from] = rotation[towards][towards] = static_cast<float>(std::cos(angle));
    rotation[from][towards] = static_cast<float>(std::sin(angle));
    rotation[towards][from] = -rotation[from][towards];
    transform(args, rotation, opcode);
}

float dot(vector_t a, vector_t b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The order of the operands matters: X by Y gives Z, and Y by X gives its opposite.
vector_t cross(vector_t a, vector_t b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

vector_t normalised(vector_t v) {
    const float length = std::sqrt(dot(v, v));
    // A vector without length is returned as it is, which avoids a division by zero.
    return length == 0 ? v : vector_t{v.x / length, v.y / length, v.z / length};
}

// Hands the vector back, so that a trace can be wrapped around an expression.
vector_t traced(const char* label, vector_t v) {
    std::fprintf(stderr, "%s:\t%f\t%f\t%f\n", label, v.x, v.y, v.z);
    return v;
}

matrix_t looking_at(const matrix_t& old, vector_t point) {
    traced("look point", point);
    const vector_t eye = traced("eye point", {old[3][X], old[3][Y], old[3][Z]});
    const vector_t n =
        traced("normal array", normalised({point.x - eye.x, point.y - eye.y, point.z - eye.z}));
    // The old first column serves as a provisional U. V comes out perpendicular to it and to N,
    // and U is then made anew from V and N, so that the three are at right angles. With N = (0, 0,
    // 1) and an old U of (1, 0, 0), V is (0, 1, 0) and U stays. If the point is the eye itself,
    // all three are zero.
    const vector_t v = traced("V = N x U", normalised(cross(n, {old[X][0], old[Y][0], old[Z][0]})));
    const vector_t u = traced("U = V x N", normalised(cross(v, n)));
    // The new axes are the columns, and the last row has the eye's components along them.
    const matrix_t matrix = {{{u.x, v.x, n.x, 0},
                              {u.y, v.y, n.y, 0},
                              {u.z, v.z, n.z, 0},
                              {dot(u, eye), dot(v, eye), dot(n, eye), 1}}};

    std::fprintf(stderr, "final matrix:\n");
    for (const auto& row : matrix)
        std::fprintf(stderr, "%f\t%f\t%f\t%f\t\n", row[0], row[1], row[2], row[3]);
    return matrix;
}

}  // namespace

void f_id_matrix() {
    array_t* array = allocate_empty_array(MATRIX_SIZE);
    store_matrix(array, identity);
    push_refed_array(array);
}

void f_translate() {
    const auto args = efun_arguments();
    const auto [x, y, z] = vector_argument(args);
    matrix_t translation = identity;
    translation[3] = {x, y, z, 1};
    transform(args, translation, EFUN_translate);
}

void f_scale() {
    const auto args = efun_arguments();
    const auto [x, y, z] = vector_argument(args);
    transform(args, {{{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, 1}}}, EFUN_scale);
}

void f_rotate_x() {
    rotate(Y, Z, EFUN_rotate_x);
}

void f_rotate_y() {
    // The pairs go round in a cycle, Y to Z, Z to X, X to Y. So Z comes first here, and X, Z would
    // turn the other way.
    rotate(Z, X, EFUN_rotate_y);
}

void f_rotate_z() {
    rotate(X, Y, EFUN_rotate_z);
}

void f_lookat_rotate() {
    const auto args = efun_arguments();
    array_t* array = args[0].u.arr;
    // The result replaces the old matrix instead of being multiplied with it as in transform().
    store_matrix(array, looking_at(load_matrix(array, EFUN_lookat_rotate), vector_argument(args)));
    pop_down_to(args.data());
}

}  // namespace varlo
