#pragma once

// The cells of a row of the prize list's grid, which the prize editor loads a prize from.
namespace PrizeColumn {
constexpr int Number = 0; // running number, 1-based
constexpr int Id = 1; // hidden
constexpr int Title = 2;
constexpr int AllNum = 3;
constexpr int PerNum = 4;
constexpr int HadNum = 5;
constexpr int PrizeTitle = 6;
constexpr int PicName = 7;
constexpr int Sort = 8; // hidden
} // namespace PrizeColumn
