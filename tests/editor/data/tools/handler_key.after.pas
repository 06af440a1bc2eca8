модуль Unit1;

интерфейс

тип
  TForm1 = класс(TForm)
    Edit1: TEdit;
    процедура Edit1KeyDown(Sender: TObject; перем Key: Word; Shift: TShiftState);
  конец;

реализация


процедура TForm1.Edit1KeyDown(Sender: TObject; перем Key: Word; Shift: TShiftState);
начало

конец;
конец.
